// The built-in question table, generated at build time from bank/sorular.tsv.
#pragma once
#include <cstdint>

struct SoruSatiri {
  const char16_t* kelime;
  const char16_t* ipucu;
};

extern const SoruSatiri kSorular[];
extern const int32_t kSoruSayisi;
