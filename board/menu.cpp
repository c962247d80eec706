// The buttons around the game: menu, switches, info, quit, store links and the support offer.
#include "engine/engine.h"
#include "engine/text.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "platform/prefs.h"

using platform::Decimal;
using platform::Engine;

void Oyun::MenuButon() {
  if (!Uygulanir(Kontrol::Menu)) return;
  gunlukKayit.Bas(gunluk::Dugme::Menu);
  // The offer takes the place of this press: the state and the stocks are left alone, and
  // DestekButon brings the end panel back, so leaving needs a second press.
  if (DestekTeklifEdilirMi()) {
    goOyunBitti->SetActive(false);
    goDestek->SetActive(true);
    return;
  }
  // A daily left halfway is finished as it stands: its try is spent.
  if (oyunDurumu < 20) GunlukSonlandir();
  StoklariGeriVer();
  // States 20 to 29 go to 23 and all others to 0, so 21 gives 23 and 12 gives 0. The test for a
  // daily above needs the old state and has to come before this.
  oyunDurumu = oyunDurumu >= 20 && oyunDurumu <= 29 ? 23 : 0;
  asMuzik->volume = 0.6f;
  KontrolleriSun();
}

void Oyun::DestekButon(const std::u16string& s) {
  platform::PreferenceStore& p = Engine::Current().prefs();
  if (s == u"destek ol") {
    // The answer and its two jokers: one without the other would either pay twice or never.
    platform::PreferenceGroup birlikte(p);
    p.SetInt(kayit::kDestek, 2);
    iYardim = StokDegistir(kayit::kYardim, [](int32_t n) { return kayit::Topla32(n, 2); });
    txMenuYardimSay->text = Decimal(iYardim);
    txYardim->text = Decimal(iYardim);
    // The game is shared by the panel's button (scene/sahne_paneller.cpp); a computer has no
    // store page to open.
  } else if (s == u"sonra hatırlat") {
    p.SetInt(kayit::kDestek, 1);
  } else if (s == u"destek olma") {
    p.SetInt(kayit::kDestek, 2);
  }
  goDestek->SetActive(false);
  goOyunBitti->SetActive(true);
}

void Oyun::MuzikButon() {
  muzikKapaliMi = !muzikKapaliMi;
  if (muzikKapaliMi) {
    asMuzik->Stop();
  } else {
    asMuzik->Play();
  }
  goOyunMuzikKapali->SetActive(muzikKapaliMi);
  goMuzikKapali->SetActive(muzikKapaliMi);
  Engine::Current().prefs().SetInt(kayit::kMuzikKapali, muzikKapaliMi ? 1 : 0);
}

// Unlike MuzikButon this stops nothing: the flag is read where an effect is about to play, as in
// DurButon.
void Oyun::SesButon() {
  sesKapaliMi = !sesKapaliMi;
  goOyunSesKapali->SetActive(sesKapaliMi);
  goSesKapali->SetActive(sesKapaliMi);
  Engine::Current().prefs().SetInt(kayit::kSesKapali, sesKapaliMi ? 1 : 0);
}

void Oyun::BilgiButon() {
  goBilgiPanel->SetActive(!goBilgiPanel->ActiveSelf());
}

void Oyun::Kapat() {
  Engine::Current().device().Quit();
}

// An unknown name leaves adres empty, so no page opens, but the wait is cleared and the info panel
// closed all the same.
void Oyun::VelmoraOyunlar(const std::u16string& sHangisi) {
  bekleSay = 0;
  goBilgiPanel->SetActive(false);
  std::u16string adres;
  if (sHangisi == u"velmora") {
    adres = MagazaSayfasi(gelistiriciKimligi);
  } else if (sHangisi == u"zibrano") {
    adres = MagazaSayfasi(paketZibrano);
  } else if (sHangisi == u"quallet") {
    adres = MagazaSayfasi(paketQuallet);
  } else if (sHangisi == u"tandepo") {
    adres = MagazaSayfasi(paketTandepo);
  } else if (sHangisi == u"florbesi") {
    adres = MagazaSayfasi(paketFlorbesi);
  } else if (sHangisi == u"dorvanti") {
    adres = MagazaSayfasi(paketDorvanti);
  }
  if (!adres.empty()) Engine::Current().device().OpenUrl(platform::ToUtf8(adres));
}
