// The built-in question table, generated at build time from bank/sorular.tsv.
#pragma once
#include <cstdint>

struct SoruSatiri {
  const char16_t* kelime;
  const char16_t* ipucu;
};

extern const SoruSatiri kSorular[];
extern const int32_t kSoruSayisi;

// A published row whose word was later replaced in place: its row (0-based), and the word and
// clue it had, which the puzzles published with it keep.
struct EskiSatir {
  int32_t satir;
  const char16_t* kelime;
  const char16_t* ipucu;
};
extern const EskiSatir kEskiSatirlar[];
extern const int32_t kEskiSatirSayisi;

// A compound answer and the word it starts with (bank/bilesikler.tsv).
struct Bilesik {
  const char16_t* kelime;
  const char16_t* ilk;
};
extern const Bilesik kBilesikler[];
extern const int32_t kBilesikSayisi;

// Eight hex digits that change with any word of the table or of those two lists.
extern const char kBankaSurumu[];
