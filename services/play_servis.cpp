/*
 * Signs the player in at start and sends both records to their leaderboards when the player opens
 * them. Start activates the service, begins authentication and finds the game controller, whose
 * record fields RekorGoster later reads. Without a service every step here does nothing.
 */
#include "services/play_servis.h"

#include "engine/engine.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "platform/game_services.h"

using platform::Engine;

namespace {

// Evaluated at compile time by the assertions below, so a mistyped board id stops the build.
constexpr bool KimlikGecerli(const char* s) {
  int n = 0;
  for (; s[n]; ++n) {
    const char c = s[n];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return n == 18;
}
static_assert(KimlikGecerli(TabloKimlikleri::leaderboard_7_soru__en_iyiler));
static_assert(KimlikGecerli(TabloKimlikleri::leaderboard_14_soru__en_iyiler));

platform::GameServices* Servis() {
  return Engine::Current().services().gameServices;
}

// Searches depth first below the given object, not the object itself, and returns the first match
// or null.
Oyun* OyunAra(platform::GameObject& o) {
  for (auto& c : o.Children()) {
    if (Oyun* oyun = c->GetComponent<Oyun>()) return oyun;
    if (Oyun* oyun = OyunAra(*c)) return oyun;
  }
  return nullptr;
}

}  // namespace

int64_t PlayServis::TabloDegeri(int32_t rekor, int32_t saniye) {
  // A score of 8500 with 42 seconds left gives 8500042; the seconds decide between equal scores
  // while they stay below 1000.
  return static_cast<int64_t>(kayit::Topla32(kayit::Carp32(rekor, 1000), saniye));
}

void PlayServis::Start() {
  if (platform::GameServices* s = Servis()) s->Activate();
  Baglan();
  oyunKod = OyunAra(Engine::Current().Root());
}

void PlayServis::Baglan() {
  if (platform::GameServices* s = Servis()) s->Authenticate([](bool) {});
}

void PlayServis::RekorYaz(const std::u16string& tabloID, int64_t deger) {
  platform::GameServices* s = Servis();
  if (!s) return;
  std::string tablo;
  if (tabloID == u"14 Soru")
    tablo = TabloKimlikleri::leaderboard_14_soru__en_iyiler;
  else if (tabloID == u"7 Soru")
    tablo = TabloKimlikleri::leaderboard_7_soru__en_iyiler;
  if (!s->IsAuthenticated()) return;
  s->ReportScore(deger, tablo, [](bool) {});
}

void PlayServis::RekorGoster() {
  Engine& e = Engine::Current();
  if (!e.device().NetworkReachable()) return;
  platform::GameServices* s = Servis();
  if (!s) return;
  // When not signed in, this press only starts the sign-in; the boards open on a later press.
  if (!s->IsAuthenticated()) {
    Baglan();
    return;
  }
  if (!oyunKod) {
    e.LogInfo(u"no game controller in the scene; the records are not reported");
    return;
  }
  RekorYaz(u"14 Soru", TabloDegeri(oyunKod->rekorNormal, oyunKod->rekorSureNormal));
  RekorYaz(u"7 Soru", TabloDegeri(oyunKod->rekorHizli, oyunKod->rekorSureHizli));
  s->ShowLeaderboardUI();
}
