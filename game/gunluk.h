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

// The first puzzle of the schedule below (1 February 2027). Every puzzle before it keeps the
// rule it was published with: for each length, the published table's rows of that length in a
// fixed shuffle, day N taking the N-th (round again once all have had their day), a swap taking
// a row asked fewer than half a cycle ago; with the words and clues those rows were published
// with, so every stored try, board entry and replay of them stays as it was.
inline constexpr int32_t kGecisNo = 397;
// The rows the schedule from the switch reads: the table as it was when the schedule was
// published. Rows added after it wait for a switch of their own, so the puzzles of this schedule
// keep their words as the bank grows.
inline constexpr int32_t kCizelgeSatiri = 3186;
// From the switch on no answer is a day's word twice within this many days, and no swap brings
// a word that is a day's word within this many days before or after; in the days of this
// schedule and, for the first year, in the year before the switch.
inline constexpr int32_t kTekrarAraligi = 365;
// Two words of one family (a word and its -lık, -cı, -lı, -sız, -cılık form, a verb and its
// -ma/-me noun, compounds on one first word) are never day's words this close.
inline constexpr int32_t kAileAraligi = 30;

// The bank row of puzzle `no` for length L. -1 when the bank has no row of that length. From the
// switch: each distinct answer of length L once in a period of kTekrarAraligi + 1 days (every
// answer, when there are fewer), in an order fixed by the bank alone.
int32_t GununSatiri(int32_t no, int32_t L);
// The row the j-th swap (0, 1, ...) of length L brings on puzzle `no`. From the switch: the
// answers beyond the period's, never a day's word, in turn: those not asked in the year before
// the switch (and, were they too few, those asked longest ago).
int32_t YedekSatir(int32_t no, int32_t L, int32_t j);
// The days before a day's word of length L comes back, from the switch on.
int32_t DonguUzunlugu(int32_t L);
// The word and clue puzzle `no` shows for bank row `satir`: as published, before the switch.
const std::u16string& GunlukKelime(int32_t no, int32_t satir);
const std::u16string& GunlukIpucu(int32_t no, int32_t satir);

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
