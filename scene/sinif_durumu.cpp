/*
 * Copies class-wide variables of Oyun, ReklamKapisi and ReklamYonetici into one immutable snapshot
 * and later writes them back, so Veri and Ver must cover the same set.
 */
#include <tuple>

#include "game/oyun.h"
#include "game/reklam_kapisi.h"
#include "scene/sahne.h"
#include "services/reklam_yonetici.h"

namespace {
auto Kopya() {
  // make_tuple stores values, not the references it is handed, so later changes to the fields
  // leave the snapshot alone.
  return std::apply([](auto&... f) { return std::make_tuple(f...); }, Oyun::SinifAlanlari());
}
}  // namespace

struct SinifDurumu::Veri {
  decltype(Kopya()) oyun = Kopya();
  decltype(ReklamKapisi::interstitialGoster) interstitial = ReklamKapisi::interstitialGoster;
  decltype(ReklamKapisi::rewardedHazirMi) rewarded = ReklamKapisi::rewardedHazirMi;
  ReklamYonetici* yonetici = ReklamYonetici::instance;
  bool hemen = ReklamYonetici::bonusuHemenKullanMi;
};

SinifDurumu SinifDurumu::Al() {
  SinifDurumu d;
  d.veri_ = std::make_shared<const Veri>();
  return d;
}

void SinifDurumu::Ver() const {
  // An empty snapshot restores nothing.
  if (!veri_) return;
  Oyun::SinifAlanlari() = veri_->oyun;
  ReklamKapisi::interstitialGoster = veri_->interstitial;
  ReklamKapisi::rewardedHazirMi = veri_->rewarded;
  ReklamYonetici::instance = veri_->yonetici;
  ReklamYonetici::bonusuHemenKullanMi = veri_->hemen;
}
