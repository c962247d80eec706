/*
 * Loads and shows the banner, interstitial and rewarded ads for the one registered manager. The
 * game calls the static operations, which act on the registered instance. Each load is a request
 * whose answer arrives in a callback; the callbacks also go through the instance, so a late answer
 * finds no manager rather than a destroyed one. Failures set a retry time that Update watches, and
 * closing a full-screen ad requests the next. When a full-screen ad is wanted but not ready, a
 * task polls for it each frame until a deadline.
 */
#include "services/reklam_yonetici.h"

#include "engine/text.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "game/reklam_kapisi.h"
#include "platform/prefs.h"

using platform::AdError;
using platform::AdFormat;
using platform::Engine;

namespace {

constexpr float kSonsuz = std::numeric_limits<float>::infinity();

// Text of nothing but white space becomes empty, so the loads treat such an id as not configured.
std::string Kirp(const std::string& s) {
  const char* bosluk = " \t\r\n\v\f";
  size_t a = s.find_first_not_of(bosluk);
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(bosluk) - a + 1);
}

std::u16string U(const std::string& s) {
  return platform::FromUtf8(s);
}

}  // namespace

ReklamYonetici::~ReklamYonetici() {
  // The show tasks run on this object; they must not outlive it.
  if (Engine* e = Engine::CurrentOrNull()) {
    e->StopTask(interstitialGosterimi);
    e->StopTask(rewardedGosterimi);
  }
  // A second manager turned away by Awake also ends here; the check keeps it from clearing the
  // first one's registration.
  if (instance == this) {
    instance = nullptr;
    bonusuHemenKullanMi = false;
  }
}

// The first caller registers itself and starts all three loads. A repeated call on the registered
// manager changes nothing and returns true.
bool ReklamYonetici::Awake(platform::GameObject* sahip) {
  if (instance == nullptr) {
    instance = this;
    // The class-wide operations answer for whichever manager is registered, or for none, so
    // the game's way to them never needs undoing.
    ReklamKapisi::interstitialGoster = &ReklamYonetici::InsterstitialGoster;
    ReklamKapisi::rewardedHazirMi = &ReklamYonetici::RewardedReklamHazirMi;
    if (sahip) sahip->dontDestroyOnLoad = true;
    if (platform::AdNetwork* ag = Ag()) ag->Initialize([] {});
    // The ids must be trimmed before the loads below, which read only these copies and test them
    // for emptiness.
    bannerKimligi = Kirp(androidBannerKimligi);
    interstitialKimligi = Kirp(androidInterstitialKimligi);
    rewardedVideoKimligi = Kirp(androidRewardedKimligi);
    testDeviceID = Kirp(testDeviceID);
    BannerReklamYukle();
    InterstitialReklamYukle();
    RewardedReklamYukle();
    return true;
  }
  if (instance != this) {
    // A scene loaded again brings a second manager; the first keeps its ads.
    if (sahip) Engine::Current().Destroy(sahip);
    return false;
  }
  return true;
}

void ReklamYonetici::Update() {
  if (instance != this) return;
  const float simdi = Simdi();
  if (simdi >= bannerOtomatikYeniIstekZamani) {
    // Cleared before the request, so one failure causes one retry; only another failure sets a new
    // time. The other two kinds follow the same pattern.
    bannerOtomatikYeniIstekZamani = kSonsuz;
    BannerReklamYukle();
  }
  if (simdi >= interstitialOtomatikYeniIstekZamani) {
    interstitialOtomatikYeniIstekZamani = kSonsuz;
    InterstitialReklamYukle();
  }
  if (simdi >= rewardedVideoOtomatikYeniIstekZamani) {
    rewardedVideoOtomatikYeniIstekZamani = kSonsuz;
    RewardedReklamYukle();
  }
}

// ---- class-wide operations ----------------------------------------------------------------

void ReklamYonetici::BannerReklamAl() {
  if (instance) instance->BannerReklamYukle();
}

void ReklamYonetici::BannerGoster() {
  ReklamYonetici* m = instance;
  if (!m) return;
  // A failed banner leaves the field null, so showing it first builds a new view; without a
  // network or an id it stays null and nothing is shown.
  if (!m->bannerReklam) m->BannerReklamYukle();
  if (m->bannerReklam) m->bannerReklam->Show();
}

void ReklamYonetici::BannerGizle() {
  if (instance && instance->bannerReklam) instance->bannerReklam->Hide();
}

bool ReklamYonetici::InterstitialHazirMi() {
  return instance && instance->interstitialReklam && instance->interstitialReklam->CanShowAd();
}

void ReklamYonetici::InterstitialReklamAl() {
  if (instance) instance->InterstitialReklamYukle();
}

void ReklamYonetici::InsterstitialGoster(bool hemenMi) {
  Engine& e = Engine::Current();
  platform::PreferenceStore& p = e.prefs();
  // The counter is kept in the preferences and rises even when no manager is registered, so calls
  // are counted across runs.
  const int32_t sayac = kayit::Topla32(p.GetInt(kayit::kReklamSayac, 0), 1);
  p.SetInt(kayit::kReklamSayac, sayac);
  ReklamYonetici* m = instance;
  if (!m) return;
  if (!m->interstitialReklam) {
    m->InterstitialReklamYukle();
    // Still nothing delivered: this call gives up, but the counter keeps its value, so the turn is
    // not lost.
    if (!m->interstitialReklam) return;
  }
  // An earlier call may still be waiting for an ad. It is stopped so that two tasks cannot both
  // show one.
  if (m->interstitialGosterimi) {
    e.StopTask(m->interstitialGosterimi);
    m->interstitialGosterimi = 0;
  }
  // With hemenMi false, calls 1 to 3 after a reset show nothing and the fourth is due. The counter
  // returns to 0 only when an ad is shown, so a missed turn stays due.
  const bool zamani = sayac > 3 || hemenMi;
  if (m->interstitialReklam->CanShowAd()) {
    // A ready ad waits for its turn: at most one interstitial per four calls.
    if (zamani) m->InterstitialGosterVeSifirla();
    return;
  }
  // Not ready: the shown or failed ad is replaced once the last request had its time, so a
  // failed load never leaves the game without interstitials for the rest of the run.
  if (Simdi() >= m->interstitialIstekTimeoutZamani) m->InterstitialReklamYukle();
  if (zamani) m->interstitialGosterimi = e.StartTask(m->InterstitialGosterimGorevi());
}

bool ReklamYonetici::RewardedReklamHazirMi() {
  return instance && instance->rewardedVideoReklam && instance->rewardedVideoReklam->CanShowAd();
}

void ReklamYonetici::RewardedReklamAl() {
  if (instance) instance->RewardedReklamYukle();
}

void ReklamYonetici::RewardedReklamGoster(bool hemenKullanMi) {
  // Cleared first, so a wish left from an earlier press cannot spend the reward of this one. It is
  // set again only when the ad is shown at once.
  bonusuHemenKullanMi = false;
  ReklamYonetici* m = instance;
  if (!m) return;
  if (!m->rewardedVideoReklam) {
    m->RewardedReklamYukle();
    if (!m->rewardedVideoReklam) return;
  }
  Engine& e = Engine::Current();
  if (m->rewardedGosterimi) {
    e.StopTask(m->rewardedGosterimi);
    m->rewardedGosterimi = 0;
  }
  // The button is hidden before the ad opens and comes back when RewardedYuklendi receives the
  // next ad.
  if (m->rewardedVideoReklam->CanShowAd()) {
    bonusuHemenKullanMi = hemenKullanMi;
    if (Oyun* o = OyunBul("hiding goDegistirKazanBtn"))
      if (o->goDegistirKazanBtn) o->goDegistirKazanBtn->SetActive(false);
    m->rewardedVideoReklam->Show(RewardedVideoOdullendir);
    return;
  }
  // A request less than 30 seconds old is left to finish; the task below waits for its answer.
  if (Simdi() >= m->rewardedVideoIstekTimeoutZamani) m->RewardedReklamYukle();
  m->rewardedGosterimi = e.StartTask(m->RewardedGosterimGorevi());
}

// ---- requests -----------------------------------------------------------------------------

std::string ReklamYonetici::Kimlik(AdFormat tur, const std::string& kimlik) const {
  // Outside test mode the configured id is used, or nothing. In test mode the network's own test
  // unit stands in when either the device id or the unit id is empty.
  if (!testModu && kimlik.empty()) return "";
  if (testModu && (testDeviceID.empty() || kimlik.empty())) {
    platform::AdNetwork* ag = Ag();
    return ag ? ag->TestUnitId(tur) : "";
  }
  // The test device id is never passed on: with both present, the configured unit is used.
  return kimlik;
}

platform::AdRequest ReklamYonetici::YeniIstek() const {
  platform::AdRequest istek;
  istek.AddKeyword(anahtarKelime);
  return istek;
}

void ReklamYonetici::BannerReklamYukle() {
  if (!testModu && bannerKimligi.empty()) return;
  platform::AdNetwork* ag = Ag();
  if (!ag) return;
  // The old view is destroyed before its replacement is created, so two banners never overlap.
  if (bannerReklam) bannerReklam->Destroy();
  bannerReklam = ag->CreateBannerView(Kimlik(AdFormat::Banner, bannerKimligi),
                                      ag->AnchoredAdaptiveBannerSize(Engine::Current().screenWidth),
                                      bannerPozisyonu);
  if (!bannerReklam) return;
  // Set before LoadAd, so that a failure reported early still reaches the manager.
  bannerReklam->onAdLoadFailed = [](const AdError& h) {
    if (instance) instance->BannerYuklenemedi(h);
  };
  bannerReklam->LoadAd(YeniIstek());
  bannerReklam->Hide();
}

void ReklamYonetici::InterstitialReklamYukle() {
  if (!testModu && interstitialKimligi.empty()) return;
  platform::AdNetwork* ag = Ag();
  if (!ag) return;
  if (interstitialReklam) {
    // An ad that is ready is kept and no request goes out, so this method can be called freely.
    if (interstitialReklam->CanShowAd()) return;
    interstitialReklam->Destroy();  // still referenced until a new one is delivered
  }
  ag->LoadInterstitial(Kimlik(AdFormat::Interstitial, interstitialKimligi), YeniIstek(),
                       [](std::shared_ptr<platform::InterstitialAd> ad, const AdError* h) {
                         if (instance) instance->InterstitialYuklendi(std::move(ad), h);
                       });
  // For the next 10 seconds InsterstitialGoster makes no further request for an ad that is not
  // ready.
  interstitialIstekTimeoutZamani = Simdi() + 10;
}

void ReklamYonetici::RewardedReklamYukle() {
  if (!testModu && rewardedVideoKimligi.empty()) return;
  platform::AdNetwork* ag = Ag();
  if (!ag) return;
  // A used ad does not block the request; it stays in the field until RewardedYuklendi replaces
  // it.
  if (rewardedVideoReklam && rewardedVideoReklam->CanShowAd()) return;
  ag->LoadRewarded(Kimlik(AdFormat::Rewarded, rewardedVideoKimligi), YeniIstek(),
                   [](std::shared_ptr<platform::RewardedAd> ad, const AdError* h) {
                     if (instance) instance->RewardedYuklendi(std::move(ad), h);
                   });
  rewardedVideoIstekTimeoutZamani = Simdi() + 30;
}

// ---- answers of the network ---------------------------------------------------------------

void ReklamYonetici::InterstitialYuklendi(std::shared_ptr<platform::InterstitialAd> ad,
                                          const AdError* hata) {
  Engine& e = Engine::Current();
  // A missing ad and a reported error are both failures. The field keeps its old ad, and Update
  // asks again after 30 seconds.
  if (!ad || hata) {
    e.LogError(u"interstitial ad failed to load an ad with error : " +
               (hata ? U(hata->ToString()) : std::u16string()));
    // Nothing else would ask again while the field holds an ad already shown.
    interstitialOtomatikYeniIstekZamani = Simdi() + 30;
    return;
  }
  e.LogInfo(u"Interstitial ad loaded with response : " + U(ad->ResponseInfo()));
  interstitialReklam = std::move(ad);
  // The handlers belong to this one ad, so each delivered ad needs them set anew.
  interstitialReklam->onAdFullScreenContentClosed = [] {
    if (instance) instance->InterstitialDelegate();
  };
  interstitialReklam->onAdFullScreenContentFailed = [](const AdError& h) {
    if (instance) instance->InterstitialYuklenemedi(h);
  };
}

void ReklamYonetici::RewardedYuklendi(std::shared_ptr<platform::RewardedAd> ad,
                                      const AdError* hata) {
  Engine& e = Engine::Current();
  if (!ad || hata) {
    e.LogError(u"Rewarded ad failed to load an ad with error : " +
               (hata ? U(hata->ToString()) : std::u16string()));
    // The free-swap and earn buttons appear only once an ad is ready: without a second try
    // they would never appear again in this run.
    rewardedVideoOtomatikYeniIstekZamani = Simdi() + 30;
    return;
  }
  e.LogInfo(u"Rewarded ad loaded with response : " + U(ad->ResponseInfo()));
  rewardedVideoReklam = std::move(ad);
  rewardedVideoReklam->onAdFullScreenContentClosed = [] {
    if (instance) instance->RewardedVideoDelegate();
  };
  rewardedVideoReklam->onAdFullScreenContentFailed = [](const AdError& h) {
    if (instance) instance->RewardedVideoYuklenemedi(h);
  };
  if (Oyun* o = OyunBul("showing goDegistirKazanBtn"))
    if (o->goDegistirKazanBtn) o->goDegistirKazanBtn->SetActive(true);
}

void ReklamYonetici::InterstitialDelegate() {
  // The ad just closed normally can no longer be shown, so the load passes its readiness check and
  // requests the next one.
  InterstitialReklamYukle();
}

void ReklamYonetici::RewardedVideoDelegate() {
  RewardedReklamYukle();
}

// Dropping the view lets BannerGoster build a new one at once, without waiting for the retry in 30
// seconds.
void ReklamYonetici::BannerYuklenemedi(const AdError& hata) {
  Engine::Current().LogInfo(U(hata.ToString()));
  bannerOtomatikYeniIstekZamani = Simdi() + 30;
  if (bannerReklam) bannerReklam->Destroy();
  bannerReklam = nullptr;
}

void ReklamYonetici::InterstitialYuklenemedi(const AdError& hata) {
  Engine::Current().LogInfo(U(hata.ToString()));
  interstitialOtomatikYeniIstekZamani = Simdi() + 30;
  if (interstitialReklam) interstitialReklam->Destroy();
  // A null field also ends a waiting show task at its next frame.
  interstitialReklam = nullptr;
}

// Reached when a delivered ad fails to open, not when a load fails; RewardedYuklendi handles that
// case.
void ReklamYonetici::RewardedVideoYuklenemedi(const AdError& hata) {
  Engine::Current().LogInfo(U(hata.ToString()));
  rewardedVideoOtomatikYeniIstekZamani = Simdi() + 30;
  rewardedVideoReklam = nullptr;
}

void ReklamYonetici::RewardedVideoOdullendir(const platform::AdReward&) {
  Oyun* oyun = OyunBul("the reward of a rewarded ad");
  if (!oyun) return;
  // The joker is granted first and in every case; the flag only decides whether it is also spent
  // now.
  oyun->DegistirArttir();
  if (!bonusuHemenKullanMi) return;
  oyun = OyunBul("spending the reward at once");
  if (!oyun) return;
  // Spending draws a new word through state 9; outside a question that would throw the
  // player out of the menu or the game-over panel, so there the joker is only kept.
  if (Oyun::oyunDurumu == 10 || Oyun::oyunDurumu == 12) {
    oyun->DegistirButon();
  } else {
    Engine::Current().LogInfo(u"reward kept: no question is running");
  }
}

// ---- show tasks ---------------------------------------------------------------------------

void ReklamYonetici::InterstitialGosterVeSifirla() {
  interstitialReklam->Show();
  Engine::Current().prefs().SetInt(kayit::kReklamSayac, 0);
}

platform::Task ReklamYonetici::InterstitialGosterimGorevi() {
  const float istekTimeoutAni = Simdi() + 2.5f;
  for (;;) {
    // Checked again every frame, because callbacks can clear or replace the ad while the task is
    // suspended.
    if (!interstitialReklam) break;
    if (interstitialReklam->CanShowAd()) {
      InterstitialGosterVeSifirla();
      break;
    }
    // Tested after readiness, so an ad that becomes ready by the last frame is still shown. The
    // wait is 2.5 seconds, short enough that an interstitial does not appear long after its
    // moment.
    if (Simdi() > istekTimeoutAni) break;
    co_await platform::WaitForNextFrame{};
  }
  // Zero means no task is waiting, so the next call has nothing to stop.
  interstitialGosterimi = 0;
}

platform::Task ReklamYonetici::RewardedGosterimGorevi() {
  // The player asked for this ad, and the wait is 10 seconds against 2.5 for an interstitial.
  const float istekTimeoutAni = Simdi() + 10;
  for (;;) {
    if (!rewardedVideoReklam) break;
    if (rewardedVideoReklam->CanShowAd()) {
      // Shown late: the reward is the joker alone, and the earn button stays as it was.
      rewardedVideoReklam->Show(RewardedVideoOdullendir);
      break;
    }
    if (Simdi() > istekTimeoutAni) break;
    co_await platform::WaitForNextFrame{};
  }
  rewardedGosterimi = 0;
}

// ---- helpers ------------------------------------------------------------------------------

float ReklamYonetici::Simdi() {
  return static_cast<float>(Engine::Current().GetClock().RealTime());
}

// Null without an engine or an ad service; the loads then return without making a request.
platform::AdNetwork* ReklamYonetici::Ag() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->services().ads : nullptr;
}

// Looked up on every use and never stored, so a reloaded scene cannot leave an old pointer behind.
Oyun* ReklamYonetici::OyunBul(const char* neIcin) {
  Engine& e = Engine::Current();
  platform::GameObject* kamera = e.Find("Main Camera");
  Oyun* oyun = kamera ? kamera->GetComponent<Oyun>() : nullptr;
  if (!oyun) e.LogInfo(u"no game controller on \"Main Camera\"; skipped " + U(neIcin));
  return oyun;
}
