// A daily played in the desktop app with the mouse and the keyboard, through SDL's events,
// replays natively from the log the app recorded, to the same daily state.
#include "desktop_fixture.h"
#ifdef DORVANTI_DESKTOP_APP
#include "driver/driver_durum.h"
#include "driver/replay.h"
#include "engine/text.h"

namespace {

class DesktopReplayTest : public DesktopTest {
 protected:
  void Tick() { Run({"tick"}); }
  // The next slot a letter goes to, as the cell tap chooses it.
  int32_t Acik() const {
    const int32_t L = static_cast<int32_t>(Oyun::fHarfSay);
    int32_t k = Oyun::seciliHarf;
    for (int32_t i = 0; i < L; ++i, k = k >= L - 1 ? 0 : k + 1)
      if (k >= 0 && k < L && (Oyun::sCevap[k].empty() || Oyun::sCevap[k] == u" ")) return k;
    return -1;
  }
  std::string Hucre(const std::u16string& harf) {
    for (int i = 0; i < 18; ++i) {
      platform::GameObject& c = Obj("cells/" + std::to_string(i));
      if (c.button->interactable && c.FindLabel()->text == harf)
        return "cells/" + std::to_string(i);
    }
    return "";
  }
};

}  // namespace

TEST_F(DesktopReplayTest, ADailyPlayedWithMouseAndKeysReplaysWithEveryFieldEqual) {
  Run({"start"});
  Ticks(2);
  Click(CentreOf("GunlukOyun"));
  for (int i = 0; i < 2000 && !Oyun::gunlukKayit.Sayiyor(); ++i) Tick();
  ASSERT_TRUE(Oyun::gunlukKayit.Sayiyor());
  bool yanlisYazildi = false, silindi = false, yardim = false, degisti = false, harfAlindi = false;
  for (int n = 0; n < 40000 && Oyun::oyunDurumu != 21; ++n) {
    const int32_t L = static_cast<int32_t>(Oyun::fHarfSay);
    if (Oyun::oyunDurumu == 10 && L == 9 && !yardim) {
      // The help joker, clicked, before stop.
      Draw();
      Click(CentreOf("goYardim"));
      yardim = true;
    } else if (Oyun::oyunDurumu == 10 && L == 8 && !degisti) {
      // The swap joker by its key: another word of the same length comes up.
      Draw();
      Key(SDLK_F3);
      degisti = true;
    } else if (Oyun::oyunDurumu == 10 && L == 10 && !harfAlindi && Oyun::bekleSay == 0) {
      Draw();
      Click(CentreOf("goHarfAl"));
      harfAlindi = true;
    } else if (Oyun::oyunDurumu == 10) {
      Draw();
      Key(SDLK_RETURN);  // stop
    } else if (Oyun::oyunDurumu == 12 && Oyun::bekleSay == 0 && Acik() >= 0) {
      const int32_t k = Acik();
      const std::u16string harf = Oyun::sKelime.substr(static_cast<size_t>(k), 1);
      Draw();
      if (L == 4) {
        // The first word by mouse.
        Click(CentreOf(Hucre(harf)));
      } else if (L == 6 && !yanlisYazildi) {
        // A wrong letter typed, then cleared by a click on its slot.
        for (const std::u16string& s : driver.sahne().oyun->sPetek)
          if (s != harf && !Hucre(s).empty()) {
            Type(platform::ToUtf8(s));
            break;
          }
        for (int i = 0; i < 20 && Acik() == k; ++i) Tick();
        Draw();
        Click(CentreOf("slots/" + std::to_string(k)));
        yanlisYazildi = true;
      } else if (L == 7 && !silindi && k == 1) {
        // The right letter typed and taken back with the delete key, then typed again.
        Type(platform::ToUtf8(harf));
        for (int i = 0; i < 20 && Oyun::sCevap[k] != harf; ++i) Tick();
        ASSERT_EQ(Oyun::sCevap[k], harf);
        Tick();  // the cursor moves on past it
        Draw();
        Key(SDLK_BACKSPACE);
        ASSERT_EQ(Oyun::sCevap[k], u"");
        silindi = true;
      } else {
        Type(platform::ToUtf8(harf));
      }
    }
    Tick();
  }
  ASSERT_EQ(Oyun::oyunDurumu, 21);
  ASSERT_TRUE(yanlisYazildi && silindi && yardim && degisti && harfAlindi);
  for (int i = 0; i < 3000 && !(Oyun::bekleSay == 0 && Oyun::petekGuncelleSay <= 0); ++i) Tick();
  const std::string log = Oyun::gunlukKayit.Json();
  for (const char* ad :
       {"\"dur\"", "\"hucre\"", "\"cevap\"", "\"sil\"", "\"yardim\"", "\"degistir\"", "\"harfal\""})
    EXPECT_NE(log.find(ad), std::string::npos) << ad << " in " << log;
  const replay::Result r = replay::RunJson(log);
  ASSERT_TRUE(r.ok) << r.error << "\n" << log;
  EXPECT_EQ(r.score, Oyun::iPuan);
  EXPECT_EQ(r.secondsLeft, static_cast<int32_t>(Oyun::fSure));
  EXPECT_EQ(r.marks, Oyun::isaretler);
  EXPECT_EQ(r.finalState, GunlukDurumJson(*driver.sahne().oyun));
}
#endif
