// The daily puzzle's rules that depend on the date alone: its number, its words and its swaps,
// and the generator that fills its boards. Nothing here reads the clock, the store or the
// shared generator, so every player gets the same puzzle on the same date.
#pragma once
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace gunluk {

// Days since 1970-01-01 of a calendar date (proleptic Gregorian), for any year.
int64_t GunSayisi(const platform::LocalDate& tarih);
// The first puzzle's date: puzzle #1.
inline constexpr platform::LocalDate kIlkGun{1, 1, 2026};
// The puzzle of a date: 1 on the first day, one more each day; 0 before the first day.
int32_t BulmacaNo(const platform::LocalDate& tarih);
// The date of puzzle `no` (1 and up).
platform::LocalDate BulmacaGunu(int32_t no);

// The seven questions, one of each length in order, and the clock.
inline constexpr int32_t kIlkUzunluk = 4, kSonUzunluk = 10;
inline constexpr float kSure = 150.0f;
// The time a try took, from its first question to its end, every tick of thinking and answering
// alike (the clock stops at the stop press, this does not), in whole seconds cut down: what the
// result panel, the card and the board show and rank by.
inline constexpr int32_t kTikSaniyede = 50;
inline constexpr int32_t KullanilanSaniye(int32_t tikler) {
  return tikler > 0 ? tikler / kTikSaniyede : 0;
}

// The bank row of puzzle `no` for length L: the no-th row of that length's fixed shuffle, so no
// row comes back before every row of its length has had its day. -1 when the bank has no row of
// that length.
int32_t GununSatiri(int32_t no, int32_t L);
// The row the j-th swap (0, 1, ...) of length L brings on puzzle `no`: from a second shuffle of
// the same rows, only rows whose day is past and not coming again for more than half a cycle
// (asked fewer than half a cycle of days ago), never today's.
int32_t YedekSatir(int32_t no, int32_t L, int32_t j);
// How many rows of length L the cycle has (the days before a row comes back).
int32_t DonguUzunlugu(int32_t L);

// The seed of the puzzle's own generator (board fill, hints, slot flicker).
uint64_t Tohum(int32_t no);

// The mark of each question on the result card.
enum class Isaret : char {
  Dogru = 'D',     // right without help or hints
  Yardimli = 'Y',  // right with a hint or the help joker
  Yanlis = 'K',    // the needle ran out (wrong letters included)
  Pas = 'P',       // passed
  Yok = '-',       // not reached, or the clock ran out on it
};
// The marks as the card shows them: one square each.
std::u16string IsaretKutulari(const std::string& isaretler, size_t adet);

// How a mark looks wherever the game draws it (the result row, the shared card in a notice): a
// colour and a sign, so a mark reads without its colour too. The one place these are kept.
struct IsaretGorunumu {
  platform::Color renk;      // the mark's fill
  platform::Color kenar;     // its edge, which keeps a dark mark apart from a dark panel
  const char16_t* isaret;    // the sign drawn on it ("" for a question not reached)
  platform::Color isaretRengi;
  const char16_t* ad;        // its word in the legend
};
const IsaretGorunumu& Gorunum(char isaret);
// The row's legend, one line: each sign with its word.
std::u16string IsaretAciklamasi();
// The mark an emoji square of the shared card stands for ('-' for the white square); 0 for any
// other character.
char EmojidenIsaret(char32_t c);

}  // namespace gunluk
