// The game's way to the advertising manager, which sits above it and changes the game's state.
// The game asks two things of it: the counted interstitial, and whether a rewarded ad is ready
// (the board refresh shows the free-swap button only then). The manager fills this in when it
// starts; every scene creates it before the game's first tick.
#pragma once

struct ReklamKapisi {
  static inline thread_local void (*interstitialGoster)(bool hemenMi) = nullptr;
  static inline thread_local bool (*rewardedHazirMi)() = nullptr;

  static void InsterstitialGoster(bool hemenMi) {
    if (interstitialGoster) interstitialGoster(hemenMi);
  }
  static bool RewardedReklamHazirMi() { return rewardedHazirMi && rewardedHazirMi(); }
};
