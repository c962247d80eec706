// The frame loop: the only place where time passes for the game.
#include "engine/engine.h"
#include "engine/text.h"
#include "game/gunluk.h"
#include "game/oyun.h"
#include "game/reklam_kapisi.h"
#include "platform/prefs.h"

using platform::Decimal;
using platform::Engine;
using platform::GameObject;
using platform::Vec3;

namespace {

// Covers the fraction f of the remaining distance on each call, so it nears the target without
// landing on it. Callers therefore aim beyond the position they test for: a strip tested against
// 300 is sent to 350.
void Kaydir(GameObject* o, Vec3 hedef, float f) {
  Vec3& p = o->localPosition;
  p.x = p.x + (hedef.x - p.x) * f;
  p.y = p.y + (hedef.y - p.y) * f;
  p.z = p.z + (hedef.z - p.z) * f;
}

// One unit of a text, or "" past its end.
std::u16string Harf(const std::u16string& s, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < s.size() ? s.substr(static_cast<size_t>(i), 1) : u"";
}

}  // namespace

void Oyun::FixedUpdate() {
  if (gunlukKaydiBekleniyor) {
    // Nothing of the daily moves until its spent try is on disk, or known not to be.
    const auto kayit = Engine::Current().prefs().SaveState();
    // Leaves before the state step, so the game clock loses nothing while the save is pending.
    if (kayit == platform::PreferenceStore::Saved::Waiting) return;
    gunlukKaydiBekleniyor = false;
    // The flag is already cleared, so a refused save is handled once.
    if (kayit == platform::PreferenceStore::Saved::Refused) GunlukKaydedilemedi();
  }
  JokerUretimi();
  // The needle runs only while the player types (12) or the answer is checked (13). ibreSay is the
  // target, and the drawn scale closes 7.5% of the gap per tick.
  if (oyunDurumu == 12 || oyunDurumu == 13) {
    const float tick = Engine::Current().GetClock().TickLength();
    Vec3& s = goIbre->localScale;
    if (s.x > 0) {
      s.x = s.x + (ibreSay - s.x) * 0.075f;
      s.y = s.y + (39.0f - s.y) * 0.075f;
      s.z = s.z + (1.0f - s.z) * 0.075f;
    }
    // The full length is used up in L + 30 of clock time, 34 for a four-letter word. The floor of
    // -3 lies below the -2 at which state 12 gives the word up.
    if (ibreSay > -3) ibreSay -= tick * ibreBoyu / static_cast<float>(L() + 30);
  }
  DurumIsleri();
  // KelimeYenile and state 16 set this count to 200; while it is positive the board is refreshed
  // and the controls are not offered.
  if (petekGuncelleSay > 0) {
    PetekYenile();
  } else {
    KontrolleriSun();
  }
  Imlec();
  SaniyelikIsler();
  gunlukKayit.Tik(oyunDurumu);
}

// Runs one step of the state machine per tick; a state set here acts on the next tick. A question
// goes from 10 through 11, 12 and 13 to 14 (right) or 15 (wrong, back to 12), then 16 shows the
// result and leads to 9 or the end of the game. No case here sets 0, 2, 11, 13, 20, 22 or 23:
// those are entered from outside this function.
void Oyun::DurumIsleri() {
  const float tick = Engine::Current().GetClock().TickLength();
  const bool sesAcik = !sesKapaliMi;
  const int32_t L = this->L();
  switch (oyunDurumu) {
    case 0:
      if (goOyun_Alt->localPosition.y > -1300) Kaydir(goOyun_Alt, {144, -1350, 1}, 0.08f);
      // The menu waits off screen until the upper strip has left; the break holds back the rest of
      // the case until then.
      if (goOyun_Ust->localPosition.y < 300) {
        goMenu->localPosition = {-550, 0, 1};
        Kaydir(goOyun_Ust, {144, 350, 1}, 0.06f);
        break;
      }
      goOyun->SetActive(false);
      MenuHazirlik();
      if (goMenu->localPosition.x < 0) {
        Kaydir(goMenu, {100, 0, 1}, 0.08f);
      } else {
        if (!gunlukMu) ReklamKapisi::InsterstitialGoster(false);
        fSayac = 0;
        goOyun->SetActive(false);
        goOyunBitti->SetActive(false);
        oyunDurumu = 1;
      }
      break;

    case 2:
      goKupa->SetActive(false);
      fSayac = 0;
      if (goMenu->localPosition.x > -550 && goMenu->ActiveSelf()) {
        goOyun_Ust->localPosition = {144, 300, 1};
        goOyun_Alt->localPosition = {144, -1300, 1};
        Kaydir(goMenu, {-700, 0, 1}, 0.08f);
      } else {
        goMenu->SetActive(false);
        goOyun->SetActive(true);
        if (goOyun_Alt->localPosition.y < -560) Kaydir(goOyun_Alt, {144, -500, 1}, 0.08f);
        // Only the upper strip decides when play begins. From 300 towards -100 it passes -50 after
        // 34 slides, while the lower one needs 32 to pass -560, so both are in place by then.
        if (goOyun_Ust->localPosition.y > -50) {
          Kaydir(goOyun_Ust, {144, -100, 1}, 0.06f);
        } else {
          oyunDurumu = 10;
        }
      }
      break;

    case 9:
      fSayac = 0;
      // Reads the fHarfSay that state 16 has already advanced, so the length must be stepped
      // before this state is entered.
      KelimeYenile();
      oyunDurumu = 10;
      bekleSay = 0;
      break;

    case 10:
      // Of all the states only this one spends fSure; typing and checking are timed by the needle
      // instead.
      if (fSure > 0) {
        fSure -= tick;
        if (fSure < 10 && !asTahmin->IsPlaying() && sesAcik) asTahmin->Play();
      } else {
        OyunBittiHazirlik();
      }
      txGeriSay->text = SaatMetni(fSure);
      break;

    case 11:
      fSayac = 0;
      for (GameObject* hucre : goPetek) {
        // Cells already eliminated stay as they are and are not opened for presses.
        if (renk::Eslesir(hucre->image->color, renk::kElenmis)) continue;
        hucre->button->interactable = true;
        hucre->localScale = {0.7f, 0.7f, 1};
      }
      goSil->localScale = {0.7f, 0.7f, 1};
      oyunDurumu = 12;
      break;

    case 12:
      if (ibreSay <= -2) {
        iPuan -= iKelimePuan;
        // The negative value tells state 16 that the word was lost. A word worth 500 takes 500
        // from the score and is then shown as -500.
        iKelimePuan = -iKelimePuan;
        txPuan->text = Decimal(iPuan);
        bekleSay = 0;
        oyunDurumu = 16;
        SoruSonucu(static_cast<char>(gunluk::Isaret::Yanlis));
        if (asTahmin->IsPlaying()) asTahmin->Stop();
      } else if (ibreSay <= 8 && !asTahmin->IsPlaying() && sesAcik) {
        asTahmin->Play();
      }
      // Moves one slot per tick past a filled one and wraps from L - 1 to 0, so a free slot
      // further on is reached over several ticks.
      if (seciliHarf >= 0 && static_cast<size_t>(seciliHarf) < sCevap.size() &&
          sCevap[seciliHarf] != u"" && sCevap[seciliHarf] != u" ")
        seciliHarf = seciliHarf >= L - 1 ? 0 : seciliHarf + 1;
      break;

    case 13:
      if (seciliHarf < L) {
        bekleSay += tick;
        if (seciliHarf >= 0 && seciliHarf < 10 &&
            !renk::Eslesir(goCevap[seciliHarf]->image->color, renk::kDuz))
          seciliHarf += 1;
        // A hinted last slot is skipped above; the word is then finished on the next tick.
        if (bekleSay > 0.2f && seciliHarf >= 0 && seciliHarf < L && seciliHarf < 10) {
          // Each checked letter costs 1/(5L) of the needle, so a whole word costs at most a fifth
          // of it, and nothing once a quarter or less is left.
          if (ibreSay > ibreBoyu * 0.25f) ibreSay -= ibreBoyu / static_cast<float>(L * 5);
          const std::u16string yazilan =
              static_cast<size_t>(seciliHarf) < sCevap.size() ? sCevap[seciliHarf] : u"";
          if (yazilan == Harf(sKelime, seciliHarf)) {
            goCevap[seciliHarf]->image->color = renk::kYesil;
          } else {
            goCevap[seciliHarf]->image->color = renk::kKirmizi;
            int32_t hucre = iCevapVerenPetek[seciliHarf];
            if (hucre >= 0 && hucre < 18) goPetek[hucre]->button->interactable = true;
            // Forgets the cell just released, so state 15 does not release it a second time. The
            // wrong letter itself stays visible until that state clears it.
            iCevapVerenPetek[seciliHarf] = -1;
          }
          bekleSay = 0;
          seciliHarf += 1;
        }
      } else {
        if (CevapBirlesik(false) == sKelime) {
          oyunDurumu = 14;
          if (sesAcik) asDogru->Play();
        } else {
          oyunDurumu = 15;
          if (sesAcik) asYanlis->Play();
        }
        seciliHarf = 0;
        // States 14 and 15 measure their pauses from zero with this same counter.
        bekleSay = 0;
      }
      break;

    case 14:
      bekleSay += tick;
      // The points are paid after the pause. For six letters the full value is 600, so anything
      // lower marks the answer as helped.
      if (bekleSay > 1) {
        iPuan += iKelimePuan;
        txPuan->text = Decimal(iPuan);
        bekleSay = 0;
        oyunDurumu = 16;
        // Right: with a hint or the help joker, or on its own.
        SoruSonucu(static_cast<char>(yardimBasildiMi || iKelimePuan < L * 100
                                         ? gunluk::Isaret::Yardimli
                                         : gunluk::Isaret::Dogru));
      }
      break;

    case 15:
      bekleSay += tick;
      if (bekleSay > 0.4f || cevapSilMi) {
        // Going from right to left leaves seciliHarf on the leftmost cleared slot: with 2 and 5
        // cleared it ends at 2. Green slots are kept.
        for (int32_t i = 9; i >= 0; --i) {
          GameObject* slot = goCevap[i];
          if (!slot->ActiveSelf() || renk::Eslesir(slot->image->color, renk::kYesil)) continue;
          if (static_cast<size_t>(i) >= sCevap.size() || sCevap[i].empty()) continue;
          // Red slots gave their cells back in state 13; this returns those still held when a
          // clearing was asked for.
          if (cevapSilMi && iCevapVerenPetek[i] != -1) {
            int32_t hucre = iCevapVerenPetek[i];
            if (hucre >= 0 && hucre < 18) goPetek[hucre]->button->interactable = true;
            iCevapVerenPetek[i] = -1;
          }
          slot->image->color = renk::kDuz;
          sCevap[i] = u"";
          seciliHarf = i;
        }
        cevapSilMi = false;
        bekleSay = 0;
        oyunDurumu = 12;
      }
      break;

    case 16:
      bekleSay += tick;
      // Done once: bekleSay is set to 1 at the end of the block, which leaves 3 of clock time for
      // the result to be seen.
      if (bekleSay < 1) {
        for (GameObject* hucre : goPetek) hucre->button->interactable = false;
        for (int32_t i = 0; i < 10; ++i) {
          if (i < L && static_cast<size_t>(i) < sCevap.size()) sCevap[i] = Harf(sKelime, i);
          goCevap[i]->image->color = renk::kDuz;
          goCevap[i]->localScale = {0.2f, 0.2f, 1};
        }
        goBegeni->SetActive(true);
        // A word worth 0 gets the same sound and flipped picture as a lost one.
        if (iKelimePuan < 1 && sesAcik) asPas->Play();
        if (goBegeni->sprite) goBegeni->sprite->flipY = iKelimePuan < 1;
        txAciklama->text = u"";
        if (platform::GameObject* t =
                goBegeni->Children().empty() ? nullptr : goBegeni->Children()[0].get();
            t && t->textMesh)
          t->textMesh->text = (iKelimePuan < 0 ? u"" : u"+") + Decimal(iKelimePuan) + u" Puan";
        bekleSay = 1;
        petekGuncelleSay = 200;
      }
      if (bekleSay > 4) {
        // With steps of 1 the last value is 10, giving 7 questions; with steps of 0.5 it is 10.5,
        // giving 14.
        if (fHarfSay < 11 - harfArti) {
          fHarfSay += harfArti;
          // The swap count belongs to one question; at 0 KelimeYenile takes the daily's own row
          // for the new length.
          gunlukDegisim = 0;
          // Reached exactly, since halves are exact in a float, and only in the normal mode: whole
          // steps from 4 skip 7.5.
          if (fHarfSay == 7.5f) ReklamKapisi::InsterstitialGoster(false);
          oyunDurumu = 9;
        } else {
          OyunBittiHazirlik();
        }
      }
      break;

    case 20:
      fSayac = 0;
      // The panel is held above the screen until the upper strip has gone, then filled in and slid
      // down.
      if (goOyun_Ust->localPosition.y < 300) {
        goOyunBitti->localPosition = {0, 900, 1};
        Kaydir(goOyun_Ust, {144, 350, 1}, 0.06f);
      } else {
        goOyun->SetActive(false);
        goOyunBitti->SetActive(true);
        tmObPuan->text = Decimal(iPuan);
        tmObSure->text = SonucSuresi();
        const bool hizli = harfArti == 1.0f;
        if (gunlukMu) {
          tmObRekorSure->text = u"#" + Decimal(gunlukNo) + (gunlukSayili ? u"" : u"\nalıştırma");
        } else {
          tmObRekorSure->text = Decimal(hizli ? rekorHizli : rekorNormal) + u"\n" +
                                SaatMetni(hizli ? rekorSureHizli : rekorSureNormal);
        }
        IsaretleriGoster();
        if (goOyunBitti->localPosition.y > 0) {
          Kaydir(goOyunBitti, {0, -10, 1}, 0.08f);
        } else {
          // Leaving the state on arrival is what makes the applause start only once.
          oyunDurumu = 21;
          if (goKupa->ActiveSelf() && sesAcik) asAlkis->Play();
        }
      }
      if (goOyun_Alt->localPosition.y > -1300) Kaydir(goOyun_Alt, {144, -1350, 1}, 0.08f);
      break;

    case 21:
      tmObPuan->text = Decimal(iPuan);
      tmObSure->text = SonucSuresi();
      bekleSay = 0;
      break;

    case 22:
      goKupa->SetActive(false);
      fSayac = 0;
      // The strips are put at their starting places while the panel leaves, so they slide in from
      // there once it is hidden.
      if (goOyunBitti->localPosition.y < 900 && goOyunBitti->ActiveSelf()) {
        goOyun_Ust->localPosition = {144, 300, 1};
        goOyun_Alt->localPosition = {144, -1300, 1};
        Kaydir(goOyunBitti, {0, 950, 1}, 0.08f);
      } else {
        goOyunBitti->SetActive(false);
        goOyun->SetActive(true);
        if (goOyun_Alt->localPosition.y < -560) Kaydir(goOyun_Alt, {144, -500, 1}, 0.08f);
        if (goOyun_Ust->localPosition.y > -50) {
          Kaydir(goOyun_Ust, {144, -100, 1}, 0.06f);
        } else {
          if (!gunlukMu) ReklamKapisi::InsterstitialGoster(true);
          oyunDurumu = 10;
        }
      }
      break;

    case 23:
      goKupa->SetActive(false);
      fSayac = 0;
      if (goOyunBitti->localPosition.y < 900) {
        goMenu->localPosition = {-550, 0, 1};
        // Aimed further than the 950 of state 22, so the panel passes 900 in about 21 ticks
        // instead of 36.
        Kaydir(goOyunBitti, {0, 1100, 1}, 0.08f);
      } else {
        goOyunBitti->SetActive(false);
        MenuHazirlik();
        if (goMenu->localPosition.x < 0) {
          Kaydir(goMenu, {100, 0, 1}, 0.08f);
        } else {
          if (!gunlukMu) ReklamKapisi::InsterstitialGoster(true);
          oyunDurumu = 1;
        }
      }
      break;

    // State 1, the menu at rest, has no work per tick here.
    default:
      break;
  }
}
