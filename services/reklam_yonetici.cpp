#include "services/reklam_yonetici.h"

#include "game/kayit.h"
#include "platform/engine.h"
#include "platform/prefs.h"

void ReklamYonetici::InsterstitialGoster(bool) {
  auto& p = platform::Engine::Current().prefs();
  p.SetInt(kayit::kReklamSayac, kayit::Topla32(p.GetInt(kayit::kReklamSayac, 0), 1));
}

bool ReklamYonetici::RewardedReklamHazirMi() { return false; }

void ReklamYonetici::RewardedReklamGoster(bool) {}
