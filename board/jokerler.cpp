// The controls of a question: letter hint, help and swap jokers, pass and stop.
#include "engine/engine.h"
#include "engine/text.h"
#include "game/gunluk.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "game/reklam_kapisi.h"
#include "platform/prefs.h"

using platform::Decimal;
using platform::Engine;

namespace {
void BasmaEtkisi(platform::GameObject* o) {
  o->localScale = {0.9f, 0.9f, 1};
}
}  // namespace

// Gives one letter of the answer in a random empty slot, for 100 of the word's points.
void Oyun::HarfAlButon() {
  if (bekleSay != 0 || !Uygulanir(Kontrol::HarfAl)) return;
  gunlukKayit.Bas(gunluk::Dugme::HarfAl);
  const int32_t L = this->L();
  bool bosVar = false;
  // Slots beyond the end of sCevap are not looked at.
  for (int32_t i = 0; i < L && static_cast<size_t>(i) < sCevap.size(); ++i)
    bosVar = bosVar || sCevap[i].empty();
  // With no empty slot left the draw below would never end; there is nothing to give.
  if (!bosVar || L > static_cast<int32_t>(sKelime.size())) return;
  Engine& e = Engine::Current();
  if (!sesKapaliMi) asHarf->Play();
  HarfVerildi();
  BasmaEtkisi(goHarfAl);
  int32_t i = Zar().Range(0, L);
  // Draws until an empty slot comes up: with 0 and 2 filled, the draws 0, 2, 1 settle on 1. Each
  // miss uses up a draw, so another way of choosing would change the draws that follow.
  while (!sCevap[i].empty()) {
    i = Zar().Range(0, L);
    e.LogInfo(Decimal(i));
  }
  sCevap[i] = sKelime.substr(static_cast<size_t>(i), 1);
  goCevap[i]->image->color = renk::kYesil;
  goCevap[i]->localScale = {0.5f, 0.5f, 1};
  iKelimePuan -= 100;
  txKelimePuan->text = Decimal(iKelimePuan);
  // The given letter may be the last one missing; then the answer is complete, the state becomes
  // 14 and no letter stays selected.
  if (CevapBirlesik(false) == sKelime) {
    oyunDurumu = 14;
    seciliHarf = 0;
  }
  petekGuncelleSay = 200;
  KontrolleriSun();
}

void Oyun::YardimButon() {
  if (iYardim <= 0 || !Uygulanir(Kontrol::Yardim)) return;
  gunlukKayit.Bas(gunluk::Dugme::Yardim);
  for (int32_t i = 0; i < 18; ++i) {
    // Cells whose letter occurs in the word stay as they are; the others are disabled and
    // recoloured.
    if (sKelime.find(sPetek[i]) != std::u16string::npos) continue;
    goPetek[i]->button->interactable = false;
    goPetek[i]->image->color = renk::kElenmis;
  }
  BasmaEtkisi(goYardim);
  iYardim -= 1;
  // A daily spends its own allowance, never the stock. The stock is spent as stored now.
  if (!gunlukMu)
    iYardim = StokDegistir(kayit::kYardim, [](int32_t n) { return n > 0 ? n - 1 : 0; });
  txYardim->text = Decimal(iYardim);
  yardimBasildiMi = true;
  petekGuncelleSay = 200;
  KontrolleriSun();
  if (!gunlukMu) ReklamKapisi::InsterstitialGoster(false);
}

void Oyun::DegistirButon() {
  if (iDegistir <= 0 || !Uygulanir(Kontrol::Degistir)) return;
  gunlukKayit.Bas(gunluk::Dugme::Degistir);
  BasmaEtkisi(goDegistir);
  oyunDurumu = 9;
  iDegistir -= 1;
  if (gunlukMu) {
    ++gunlukDegisim;  // the next row of the reserve
  } else {
    iDegistir = StokDegistir(kayit::kDegistir, [](int32_t n) { return n > 0 ? n - 1 : 0; });
  }
  txDegistir->text = Decimal(iDegistir);
  petekGuncelleSay = 200;
  KontrolleriSun();
}

void Oyun::PasButon() {
  if (!Uygulanir(Kontrol::Pas)) return;
  gunlukKayit.Bas(gunluk::Dugme::Pas);
  // Only in state 12 does a pass cost points: with 500 left on the word, the total falls by 500
  // and iKelimePuan becomes -500. In other states both changes are 0. This is settled before
  // SoruSonucu is called.
  const int32_t p = oyunDurumu == 12 ? -iKelimePuan : 0;
  iPuan += p;
  iKelimePuan = p;
  txPuan->text = Decimal(iPuan);
  BasmaEtkisi(goPas);
  bekleSay = 0;
  oyunDurumu = 16;
  SoruSonucu(static_cast<char>(gunluk::Isaret::Pas));
  petekGuncelleSay = 200;
  KontrolleriSun();
}

// Moves the question to state 11 with no letter selected; KontrolleriSun comes last, after the new
// state is set.
void Oyun::DurButon() {
  if (!Uygulanir(Kontrol::Dur)) return;
  gunlukKayit.Bas(gunluk::Dugme::Dur);
  oyunDurumu = 11;
  seciliHarf = 0;
  if (!sesKapaliMi) asDur->Play();
  petekGuncelleSay = 200;
  KontrolleriSun();
}
