// The player's statistics: per mode games, best and total score and words answered right, and
// for the daily the streaks and the spread of words right. Kept as one text under one key, so
// each game's update is one write that a kill cannot split.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace istatistik {

struct Mod {
  int64_t oyun = 0;    // games that reached their end
  int32_t enIyi = 0;   // best score (only when oyun > 0)
  int64_t toplam = 0;  // of the scores, for the average
  int64_t dogru = 0;   // words answered right
  void Ekle(int32_t puan, int32_t dogruSayisi);
  // The average score rounded to a whole number; 0 with no game.
  int64_t Ortalama() const;
};

struct Istatistik {
  Mod normal, hizli, gunluk;
  int32_t seri = 0;  // days in a row with a scored daily, up to sonGun
  int32_t enIyiSeri = 0;
  int32_t sonGun = 0;                // the puzzle number of the last scored daily (0: none)
  std::array<int64_t, 8> dagilim{};  // scored dailies by words right, 0..7

  // A scored daily starts on puzzle `no`: a day right after the last keeps the streak going.
  void GunBasladi(int32_t no);
  // The streak as it stands on puzzle `bugun`: a day without a scored try has broken it.
  int32_t GuncelSeri(int32_t bugun) const;

  std::u16string Yaz() const;
  // False (and `out` untouched) for a text no game wrote.
  static bool Oku(std::u16string_view metin, Istatistik& out);
};

}  // namespace istatistik
