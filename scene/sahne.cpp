#include "scene/sahne.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bank/soru.h"
#include "board/ayarlar.h"
#include "board/hareket.h"
#include "engine/engine.h"
#include "game/oyun.h"
#include "scene/sahne_parca.h"
#include "scene/sesler.h"
#include "services/hatirlat_mesaj.h"
#include "services/paylas.h"
#include "services/play_servis.h"
#include "services/reklam_yonetici.h"

using namespace sahne;

namespace {

// Centres the shown children of a row (the answer slots of a word's length) by moving the
// row itself, so the slots and the cursor under them keep their own places in it.
void CentreShown(GameObject& row) {
  float lo = 0, hi = 0;
  bool any = false;
  for (auto& c : row.Children()) {
    if (!c->image || !c->ActiveSelf()) continue;
    float x = c->localPosition.x;
    lo = any ? std::min(lo, x) : x;
    hi = any ? std::max(hi, x) : x;
    any = true;
  }
  if (any) row.localPosition.x = -(lo + hi) * 0.5f;
}

}  // namespace

Sahne SahneKur(platform::Engine& e) {
  Sahne s;
  GameObject& root = e.Root();

  // ---- camera and the controller ----
  GameObject& cam = Obj(root, "Main Camera", 0, 0);
  cam.camera = std::make_unique<platform::Camera>();
  Shape(cam, Look::Shape::Rect, kSahneGenislik, kSahneYukseklik, kGece).order = -100;
  {
    // A faint honeycomb over the whole background, and past the frame over the whole window.
    GameObject& desen = Obj(cam, "desen", 0, 0);
    Look& look = Shape(desen, Look::Shape::Hexagon, 104, 120, kGeceDesen);
    look.tileX = 112;
    look.tileY = 97;
    look.tileStagger = true;
    look.fillsWindow = true;
  }

  Oyun& oyun = cam.AddComponent<Oyun>();
  // The store pages the game links to.
  oyun.magazaAdresi = kMagazaAdresi;
  oyun.gelistiriciKimligi = u"Velmora+Oyunlar";
  oyun.paketDorvanti = kPaketDorvanti;
  oyun.paketZibrano = u"com.velmora.zibrano";
  oyun.paketQuallet = u"com.quallet.game";
  oyun.paketTandepo = u"com.tandepo.blocks";
  oyun.paketFlorbesi = u"com.velmora.florbesi";
  s.oyun = &oyun;

  // ---- sounds ----
  GameObject& sesler = Obj(root, "Sesler", 0, 0);
  auto sound = [&](const char* name) {
    for (const SesTanimi& t : kSesler)
      if (std::string(t.ad) == name) {
        GameObject& o = Obj(sesler, name, 0, 0);
        o.sound = std::make_unique<platform::Sound>(&e.GetClock(), t.sure, t.dongu);
        o.sound->clipName = name;
        return o.sound.get();
      }
    return static_cast<platform::Sound*>(nullptr);
  };
  oyun.asMuzik = sound("asMuzik");
  oyun.asHarf = sound("asHarf");
  oyun.asTahmin = sound("asTahmin");
  oyun.asDogru = sound("asDogru");
  oyun.asYanlis = sound("asYanlis");
  oyun.asPas = sound("asPas");
  oyun.asDur = sound("asDur");
  oyun.asSureBitti = sound("asSureBitti");
  oyun.asOyunBitti = sound("asOyunBitti");
  oyun.asAlkis = sound("asAlkis");

  // ---- the components without looks ----
  GameObject& soruObj = Obj(root, "Soru", 0, 0);
  s.soru = &soruObj.AddComponent<Soru>();
  GameObject& playObj = Obj(root, "PlayServis", 0, 0);
  s.playServis = &playObj.AddComponent<PlayServis>();
  GameObject& paylasObj = Obj(root, "Paylas", 0, 0);
  s.paylas = &paylasObj.AddComponent<Paylas>();
  s.paylas->magazaAdresi = kMagazaAdresi;
  s.paylas->paketAdi = kPaketDorvanti;
  GameObject& reklamObj = Obj(root, "ReklamYonetici", 0, 0);
  ReklamYonetici& reklam = reklamObj.AddComponent<ReklamYonetici>();
  // No ad account of the game's own: test mode without a test device serves the network's
  // published test units.
  reklam.testModu = true;
  reklam.bannerPozisyonu = platform::AdPosition::Bottom;
  GameObject& hatirlatObj = Obj(root, "HatirlatMesaj", 0, 0);
  s.hatirlat = &hatirlatObj.AddComponent<HatirlatMesaj>();

  // ---- the screens (scene/sahne_*.cpp), each above the ones before it ----
  GameObject& menu = MenuKur(root, oyun, s, e.device().CanQuit());
  GameObject* sira = &OyunEkraniKur(root, oyun);
  OyunBittiKur(root, oyun, s.paylas);
  DestekKur(root, oyun, s.paylas);
  BilgiPaneliKur(root, oyun, s.paylas, !e.device().WebAddress().empty());
  IstatistikKur(root, oyun);

  // ---- engine hooks, in the order the components were created ----
  oyun.Awake();
  // The manager registers itself and survives scene loads; a second one, from the scene
  // loaded again, removes its object at once.
  if (reklam.Awake(&reklamObj))
    e.AddBehaviour({&reklamObj, nullptr, nullptr, [&reklam] { reklam.Update(); }, nullptr});
  e.AddBehaviour(
      {&cam, [&oyun] { oyun.Start(); }, [&oyun] { oyun.FixedUpdate(); }, nullptr, nullptr});
  KameraAyar& kamera = cam.AddComponent<KameraAyar>(&cam);
  e.AddBehaviour({&cam, [&kamera] { kamera.Start(); }, nullptr, nullptr, nullptr});
  Soru* soru = s.soru;
  e.AddBehaviour({&soruObj, [soru] { soru->Start(); }, nullptr, nullptr, nullptr});
  e.AddBehaviour({&playObj, [ps = s.playServis] { ps->Start(); }, nullptr, nullptr, nullptr});
  e.AddBehaviour(
      {&paylasObj, nullptr, nullptr, nullptr, [pay = s.paylas](bool f) { pay->OnFocus(f); }});
  e.AddBehaviour({&hatirlatObj, [h = s.hatirlat] { h->Start(); }, nullptr, nullptr, nullptr});
  if (GameObject* ayarObj = root.Find("goAyarlar"))
    if (Ayarlar* ayar = ayarObj->GetComponent<Ayarlar>()) {
      YaziBoyuKur(root, *ayar);
      e.AddBehaviour({ayarObj, [ayar] { ayar->Start(); }, nullptr, nullptr, nullptr});
    }

  // The pulse on the menu's first call to play and on the trophy: one thing breathing on a
  // screen draws the eye, two would compete (and each costs a redraw on every frame).
  for (GameObject* o : {menu.Find("NormalOyun"), oyun.goKupa}) {
    Hareket& h = o->AddComponent<Hareket>(o);
    h.yontem = 1;
    e.AddBehaviour({o, [&h] { h.Start(); }, [&h] { h.FixedUpdate(); }, nullptr, nullptr});
  }
  // After the game's tick, so that the slots it has just shown stand centred when drawn.
  e.AddBehaviour({sira, nullptr, [sira] { CentreShown(*sira); }, nullptr, nullptr});
  return s;
}
