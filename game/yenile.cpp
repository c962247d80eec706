// Continuous work of every tick: joker production, the board refresh, the cursor and the
// once-per-second indicators.
#include <cmath>

#include "engine/engine.h"
#include "engine/text.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "game/reklam_kapisi.h"
#include "platform/prefs.h"

using platform::Decimal;
using platform::Engine;
using platform::GameObject;
using platform::Vec3;

namespace {

void Yaklastir(Vec3& v, Vec3 hedef, float f) {
  v.x = v.x + (hedef.x - v.x) * f;
  v.y = v.y + (hedef.y - v.y) * f;
  v.z = v.z + (hedef.z - v.z) * f;
}

// Float to int cut toward zero, clamped where the value cannot fit.
int32_t Kes(float f) {
  if (!(f == f)) return 0;
  if (f >= 2147483520.0f) return INT32_MAX;
  if (f <= -2147483520.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

// Buttons grow while they can be used and shrink while they cannot.
void DugmeBoyutu(GameObject* o, bool kullanilabilir) {
  Vec3& s = o->localScale;
  if (s.x < 1.1f && kullanilabilir) {
    s.x = s.x + (1.1f - s.x) * 0.1f;
    s.y = s.y + (1.1f - s.y) * 0.1f;
    s.z = s.z + (1.1f - s.z) * 0.1f;
  } else if (s.x > 0.9f && !kullanilabilir) {
    s.x = s.x + (0.9f - s.x) * 0.15f;
    s.y = s.y + (0.9f - s.y) * 0.15f;
    s.z = s.z + (1.1f - s.z) * 0.15f;
  }
}

}  // namespace

void Oyun::JokerUretimi() {
  Engine& e = Engine::Current();
  // No production while a daily runs: it starts everyone equal and touches no stock.
  if (gunlukMu && oyunDurumu != 1) return;
  if (fSayac < 2500 && e.device().NetworkReachable()) {
    const float tick = e.GetClock().TickLength();
    fSayac += tick;
    fYardimUret += tick;
    goCarkB->Rotate(0.8f);
    goCarkK->Rotate(-0.8f);
  }
}

void Oyun::PetekYenile() {
  const int32_t d = oyunDurumu;
  const int32_t L = this->L();
  const float yavas = HarfSesiSuruyor() ? 0.03f : 0.1f;
  for (int32_t i = 0; i < 18; ++i) {
    GameObject* hucre = goPetek[i];
    if (txPetek[i]) txPetek[i]->text = sPetek[i];
    const bool elenmis = renk::Eslesir(hucre->image->color, renk::kElenmis);
    if ((d >= 12 && d <= 16 && !hucre->button->interactable) || elenmis) {
      Yaklastir(hucre->localScale, {0.7f, 0.7f, 1}, 0.2f);
    } else if (hucre->localScale.x < 1 && !elenmis) {
      Yaklastir(hucre->localScale, {1, 1, 1}, 0.15f);
    }
    if (i > 9) continue;
    GameObject* slot = goCevap[i];
    if (txCevap[i]) {
      if (slot->localScale.x > 0.9f) {
        if (static_cast<size_t>(i) < sCevap.size()) {
          txCevap[i]->text = sCevap[i];
        } else {
          txCevap[i]->text.clear();
        }
      } else {
        txCevap[i]->text = sPetek[GosterZar().Range(0, 18)];
      }
    }
    slot->SetActive(i < L);
    if (d == 12 && static_cast<size_t>(i) < sCevap.size() && sCevap[i] == u" ") {
      int32_t kayitli = iCevapVerenPetek[i];
      if (kayitli != -1) {
        if (kayitli >= 0 && kayitli < 18) goPetek[kayitli]->button->interactable = true;
        iCevapVerenPetek[i] = -1;
      }
      sCevap[i] = u"";
    }
    if (slot->localScale.x < 1) Yaklastir(slot->localScale, {1, 1, 1}, yavas);
  }

  KontrolleriSun();
  if (goSil->localScale.x < 1.1f && d == 12) {
    Yaklastir(goSil->localScale, {1.1f, 1.1f, 1.1f}, 0.17f);
  } else {
    goSil->localScale = {0.9f, 0.9f, 0.9f};
  }
  DugmeBoyutu(goHarfAl, goHarfAl->button->interactable);
  DugmeBoyutu(goPas, goPas->button->interactable);
  DugmeBoyutu(goDur, goDur->button->interactable);
  DugmeBoyutu(goDegistir, goDegistir->button->interactable);
  DugmeBoyutu(goBedavaDegistir, goBedavaDegistir->ActiveSelf());
  DugmeBoyutu(goYardim, goYardim->button->interactable);

  petekGuncelleSay -= 1;
}

bool Oyun::Uygulanir(Kontrol k) const {
  const int32_t d = oyunDurumu;
  const bool soruda = d == 10 || d == 12;
  switch (k) {
    case Kontrol::HarfAl:
    case Kontrol::Dur:
      return d == 10;
    case Kontrol::Pas:
      return soruda;
    case Kontrol::Yardim:
      return soruda && !yardimBasildiMi && iYardim >= 1;
    case Kontrol::Degistir:
      return soruda && iDegistir >= 1;
    case Kontrol::Sil:
    case Kontrol::Cevap:
      return d == 12;
    case Kontrol::Hucre:
      // Answering to a wrong answer: a tap in checking starts the check over.
      return d >= 12 && d <= 15;
    case Kontrol::Menu:
      // A running question, or the game-over panel at rest; never a screen on its way.
      return (d >= 9 && d <= 16) || d == 21;
    case Kontrol::YeniOyun:
      // The menu or the game-over panel at rest: a game starts once, from a screen that shows.
      return d == 1 || d == 21;
  }
  return false;
}

void Oyun::DugmeleriBul() {
  yeniOyunDugmeleri.clear();
  menuDugmeleri.clear();
  std::vector<GameObject*> yigin{&Engine::Current().Root()};
  while (!yigin.empty()) {
    GameObject* o = yigin.back();
    yigin.pop_back();
    for (auto& c : o->Children()) yigin.push_back(c.get());
    if (!o->button) continue;
    const std::string& islem = o->button->operation;
    if (islem == "OyunaBasla" || islem == "HizliOyunaBasla" || islem == "GunlukOyunaBasla")
      yeniOyunDugmeleri.push_back(o->button.get());
    if (islem == "MenuButon") menuDugmeleri.push_back(o->button.get());
  }
}

// Runs on every tick and after every press that acts, so what can be pressed always matches
// the state, also after the board refresh has run out.
void Oyun::KontrolleriSun() {
  const int32_t d = oyunDurumu;
  const bool soruda = d == 10 || d == 12;
  goSil->SetActive(d >= 12 && d <= 15);
  goSil->button->interactable = Uygulanir(Kontrol::Sil);
  goHarfAl->button->interactable = Uygulanir(Kontrol::HarfAl);
  goHarfAl->SetActive(!goSil->ActiveSelf());
  goPas->button->interactable = Uygulanir(Kontrol::Pas);
  goDur->button->interactable = Uygulanir(Kontrol::Dur);
  // The free swap replaces the swap button, so it is decided first.
  goBedavaDegistir->SetActive(!gunlukMu && iDegistir < 1 && soruda &&
                              ReklamKapisi::RewardedReklamHazirMi());
  goDegistir->button->interactable = Uygulanir(Kontrol::Degistir);
  goDegistir->SetActive(!goBedavaDegistir->ActiveSelf());
  goYardim->button->interactable = Uygulanir(Kontrol::Yardim);
  // Cells are given and taken back by the question itself; off the question none is live.
  if (d < 11 || d > 15)
    for (GameObject* hucre : goPetek) hucre->button->interactable = false;
  for (platform::Button* b : yeniOyunDugmeleri) b->interactable = Uygulanir(Kontrol::YeniOyun);
  for (platform::Button* b : menuDugmeleri) b->interactable = Uygulanir(Kontrol::Menu);
}

void Oyun::Imlec() {
  if (seciliHarf > 9 || seciliHarf < 0) {
    goImlec->SetActive(false);
    return;
  }
  GameObject* slot = goCevap[seciliHarf];
  goImlec->SetActive((oyunDurumu == 12 || oyunDurumu == 13) && slot->ActiveSelf() &&
                     renk::Eslesir(slot->image->color, renk::kDuz));
  goImlec->localPosition = {slot->localPosition.x, -52, 0};
}

std::u16string Oyun::GeriSayimMetni() const {
  const int32_t s = kayit::Cikar32(2400, Kes(fYardimUret));
  std::u16string out = s < 600 ? u"0" : u"";
  out += Decimal(s / 60);
  out += s % 60 < 10 ? u":0" : u":";
  return out + Decimal(s % 60);
}

void Oyun::SaniyelikIsler() {
  Engine& e = Engine::Current();
  const double zaman = e.GetClock().Time();
  const int32_t saniye = static_cast<int32_t>(zaman);
  if (saniye <= eskiTime) return;
  const int32_t d = oyunDurumu;
  if (d == 1) {
    const float t = static_cast<float>(zaman);
    const int32_t S = static_cast<int32_t>(std::fmod(t, 24.0f) / 7.0f);
    goRekST->SetActive(S == 0);
    goRekSB->SetActive(S == 1);
    goRekDK->SetActive(S == 2);
    goRekBB->SetActive(S == 3);
  }
  platform::PreferenceStore& p = e.prefs();
  if (d == 1) GunlukMenuMetni();
  if (gunlukMu && d != 1) {
    // A daily writes neither the production counter nor an award.
  } else if (e.device().NetworkReachable()) {
    if (fYardimUret > 2400) {
      // The award and the counter's reset together, or a kill between them pays twice.
      // Added to the stocks as stored now, which another copy may have changed.
      p.Update([&] {
        iYardim = StokDegistir(kayit::kYardim, [](int32_t n) { return n <= 98 ? n + 1 : n; });
        fYardimUret = 0;
        p.SetInt(kayit::kYardimUret, 0);
        DegistirArttir();
      });
      txMenuYardimSay->text = Decimal(iYardim);
      txYardim->text = Decimal(iYardim);
    } else if (Kes(fYardimUret) % 10 == 0) {
      p.SetInt(kayit::kYardimUret, kayit::Olcekle(Kes(fYardimUret)));
    }
    if (d == 1) {
      txInternet->text = u"İNTERNET\nVAR";
      txUretim->text = u"ÜRETİM\nBAŞLADI";
      txMenuYardimSure->text = GeriSayimMetni();
    } else if (d >= 10 && d <= 19) {
      txYardimSure->text = GeriSayimMetni();
    }
  } else {
    if (d == 1) {
      txInternet->text = u"İNTERNET\nYOK";
      txUretim->text = u"ÜRETİM\nDURDU";
      txMenuDegistirSay->text = Decimal(iDegistir);
      txMenuYardimSay->text = Decimal(iYardim);
      txMenuYardimSure->text = GeriSayimMetni();
    } else if (d >= 10 && d <= 19) {
      txYardimSure->text = u"DURDU";
    }
  }
  eskiTime = saniye;
}
