// The advertising manager: one instance that survives scene loads, owns the banner, the
// interstitial and the rewarded ad, and is reached only through its class-wide operations.
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/ads.h"

class Oyun;

class ReklamYonetici {
 public:
  static inline thread_local ReklamYonetici* instance = nullptr;

  // ---- configuration, set with the scene ----
  std::string androidBannerKimligi;
  std::string androidInterstitialKimligi;
  std::string androidRewardedKimligi;
  std::string iosBannerKimligi, iosInterstitialKimligi, iosRewardedVideoKimligi;  // not read
  bool testModu = false;
  std::string testDeviceID;                   // only whether it is empty matters
  bool cocuklaraYonelikReklamGoster = false;  // not read
  platform::AdPosition bannerPozisyonu = platform::AdPosition::Bottom;
  std::string anahtarKelime = "kelime oyunu";  // the one keyword of every request

 private:
  std::shared_ptr<platform::BannerView> bannerReklam;
  // The last delivered ad of each kind; it stays referenced after being shown or released.
  std::shared_ptr<platform::InterstitialAd> interstitialReklam;
  std::shared_ptr<platform::RewardedAd> rewardedVideoReklam;
  float interstitialIstekTimeoutZamani = 0;
  float rewardedVideoIstekTimeoutZamani = 0;
  float bannerOtomatikYeniIstekZamani = std::numeric_limits<float>::infinity();
  float interstitialOtomatikYeniIstekZamani = std::numeric_limits<float>::infinity();
  float rewardedVideoOtomatikYeniIstekZamani = std::numeric_limits<float>::infinity();
  platform::TaskId interstitialGosterimi = 0;
  platform::TaskId rewardedGosterimi = 0;
  std::string bannerKimligi, interstitialKimligi, rewardedVideoKimligi;

 public:
  static inline thread_local bool bonusuHemenKullanMi = false;

  ReklamYonetici() = default;
  ~ReklamYonetici();
  ReklamYonetici(const ReklamYonetici&) = delete;
  ReklamYonetici& operator=(const ReklamYonetici&) = delete;

  // Creation. False when another manager is already registered: this one has then destroyed
  // its object, and the caller must not touch either again.
  bool Awake(platform::GameObject* sahip);
  // Every frame: the automatic re-requests.
  void Update();

  static void BannerReklamAl();
  static void BannerGoster();
  static void BannerGizle();
  static bool InterstitialHazirMi();
  static void InterstitialReklamAl();
  static void InsterstitialGoster(bool hemenMi);
  static bool RewardedReklamHazirMi();
  static void RewardedReklamAl();
  static void RewardedReklamGoster(bool hemenKullanMi);

 private:
  void BannerReklamYukle();
  void InterstitialReklamYukle();
  void RewardedReklamYukle();
  void InterstitialYuklendi(std::shared_ptr<platform::InterstitialAd> ad,
                            const platform::AdError* hata);
  void RewardedYuklendi(std::shared_ptr<platform::RewardedAd> ad, const platform::AdError* hata);
  void InterstitialDelegate();
  void RewardedVideoDelegate();
  void BannerYuklenemedi(const platform::AdError& hata);
  void InterstitialYuklenemedi(const platform::AdError& hata);
  void RewardedVideoYuklenemedi(const platform::AdError& hata);
  static void RewardedVideoOdullendir(const platform::AdReward& odul);
  platform::Task InterstitialGosterimGorevi();
  platform::Task RewardedGosterimGorevi();

  // The unit id a request of that kind uses; empty when no request is to be made.
  std::string Kimlik(platform::AdFormat tur, const std::string& kimlik) const;
  platform::AdRequest YeniIstek() const;
  static float Simdi();
  static platform::AdNetwork* Ag();
  // The game controller on "Main Camera", or null with a log line naming what is skipped.
  static Oyun* OyunBul(const char* neIcin);
  void InterstitialGosterVeSifirla();
};
