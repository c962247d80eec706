// Leaderboards: signs the player in and reports both records when the boards are opened.
#pragma once
#include <cstdint>
#include <string>

class Oyun;

// The board ids the game service issued for the game: 18 letters and digits each.
class TabloKimlikleri {
 public:
  static constexpr const char* leaderboard_7_soru__en_iyiler = "DRV7SORUENIYILER00";
  static constexpr const char* leaderboard_14_soru__en_iyiler = "DRV14SORUENIYILER0";
};

class PlayServis {
 public:
  Oyun* oyunKod = nullptr;

  void Start();  // before the first tick
  void Baglan();
  void RekorYaz(const std::u16string& tabloID, int64_t deger);
  void RekorGoster();

  // A record as the boards order it: score x 1000 + seconds left, formed in 32 bits.
  static int64_t TabloDegeri(int32_t rekor, int32_t saniye);
};
