// Typing on the honeycomb: cell taps, slot taps and the delete key.
#include "board/petek.h"

#include <charconv>
#include <string>

#include "engine/engine.h"
#include "game/oyun.h"

using platform::GameObject;

namespace {

Oyun& Denetleyici() {
  GameObject* kamera = platform::Engine::Current().Find("Main Camera");
  return *kamera->GetComponent<Oyun>();
}

bool Acik(int32_t slot) {
  return static_cast<size_t>(slot) < Oyun::sCevap.size() &&
         (Oyun::sCevap[slot] == u"" || Oyun::sCevap[slot] == u" ");
}

// A cleared slot whose cell has not been given back yet gives it back now, so a letter
// written over it never strands that cell.
void HucreyiGeriVer(Oyun& oyun, int32_t slot) {
  if (Oyun::sCevap[slot] != u" ") return;
  int32_t hucre = Oyun::iCevapVerenPetek[slot];
  if (hucre >= 0 && hucre < 18) oyun.goPetek[hucre]->button->interactable = true;
  Oyun::iCevapVerenPetek[slot] = -1;
}

}  // namespace

int Petek::Index() const {
  int value = -1;
  const std::string& n = owner_->name;
  std::from_chars(n.data(), n.data() + n.size(), value);
  return value;
}

void Petek::PetekButon() {
  Oyun& oyun = Denetleyici();
  if (!oyun.Uygulanir(Oyun::Kontrol::Hucre)) return;
  Oyun::gunlukKayit.Bas(gunluk::Dugme::Hucre, Index());
  if (Oyun::bekleSay == 0 && Oyun::ibreSay > -2 && Oyun::oyunDurumu == 12) {
    const int32_t L = static_cast<int32_t>(Oyun::fHarfSay);
    int32_t k = Oyun::seciliHarf;
    // The cursor only moves on the next tick. A tap that finds the selected slot settled or
    // already written goes where the cursor would have moved: the next open slot.
    for (int32_t adim = 0; adim < L && !Acik(k); ++adim) k = k >= L - 1 ? 0 : k + 1;
    platform::Label* etiket = owner_->FindLabel();
    if (Acik(k) && k >= 0 && k < 10 && etiket) {
      HucreyiGeriVer(oyun, k);
      Oyun::sCevap[k] = etiket->text;
      Oyun::iCevapVerenPetek[k] = Index();
      owner_->button->interactable = false;
      Oyun::petekGuncelleSay = 180;
    }
  }
  if (CevapBirlesik(true).size() == Oyun::sKelime.size()) {
    Oyun::seciliHarf = 0;
    Oyun::oyunDurumu = 13;
    oyun.KontrolleriSun();
  }
}

void Petek::CevapButon() {
  if (!Denetleyici().Uygulanir(Oyun::Kontrol::Cevap) || Oyun::ibreSay <= -2) return;
  if (renk::Eslesir(owner_->image->color, renk::kYesil)) return;
  const int i = Index();
  if (i < 0 || i > 9) return;
  Oyun::gunlukKayit.Bas(gunluk::Dugme::Cevap, i);
  // The slot's letter, not its label: a label may show a flicker letter or lag a tick behind.
  if (static_cast<size_t>(i) < Oyun::sCevap.size() && !Acik(i)) {
    if (platform::Label* etiket = owner_->FindLabel()) etiket->text = u"";
    Oyun::sCevap[i] = u" ";
    Oyun::petekGuncelleSay = 180;
  }
  Oyun::seciliHarf = i;
}

void Oyun::CevapSilButon() {
  if (!Uygulanir(Kontrol::Sil)) return;
  gunlukKayit.Bas(gunluk::Dugme::Sil);
  const std::u16string s = CevapBirlesik(false);
  const int32_t L = this->L();
  if (L < 1) return;
  int32_t a;
  if (seciliHarf > 0) {
    a = seciliHarf - 1;
  } else {
    a = s.empty() ? 0 : L - 1;
  }
  if (a >= L) a = L - 1;
  for (int32_t adim = 0; adim < L && !renk::Eslesir(goCevap[a]->image->color, renk::kDuz); ++adim)
    a = a == 0 ? L - 1 : a - 1;
  if (iCevapVerenPetek[a] != -1) {
    int32_t hucre = iCevapVerenPetek[a];
    if (hucre >= 0 && hucre < 18) goPetek[hucre]->button->interactable = true;
    iCevapVerenPetek[a] = -1;
    if (static_cast<size_t>(a) < sCevap.size()) sCevap[a] = u"";
  }
  seciliHarf = a;
  goSil->localScale = {0.9f, 0.9f, 1.1f};
  petekGuncelleSay = 200;
}
