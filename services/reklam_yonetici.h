// The advertising manager: one instance, reached through its class-wide operations.
#pragma once

class ReklamYonetici {
 public:
  static inline ReklamYonetici* instance = nullptr;

  static void InsterstitialGoster(bool hemenMi);
  static bool RewardedReklamHazirMi();
  static void RewardedReklamGoster(bool hemenKullanMi);
};
