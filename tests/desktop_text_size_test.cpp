// The text-size switch on the desktop: pressed by its name in the info panel it steps normal,
// large, larger and round again, is saved in a real SQLite file and read back at the next start,
// and a damaged saved value starts at normal. At each step the clue is drawn at its size, and at
// normal the screens are exactly as built. Every clue of the bank holds in its card at the
// largest size, reckoned by the page's own layout with the font's widths.
#include <SDL2/SDL_ttf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bank/soru.h"
#include "board/ayarlar.h"
#include "desktop/png_file.h"
#include "desktop_fixture.h"
#include "engine/text.h"
#include "game/oyun.h"
#include "render/keyboard.h"
#include "web/canvas_2d.h"

namespace {

const std::u16string kAdlar[3] = {u"Yazı boyu: normal", u"Yazı boyu: büyük",
                                  u"Yazı boyu: en büyük"};

std::u16string Caption(Driver& d) {
  return platform::FindByPath(d.engine().Root(), "YaziBoyu/yazi")->label->text;
}
platform::Look& ClueLook(Driver& d) {
  return *platform::FindByPath(d.engine().Root(), "txAciklama")->look;
}

std::string ScreensDir() {
  std::string dir = std::string(DORVANTI_BINARY_DIR) + "/screens";
  mkdir(dir.c_str(), 0755);
  return dir;
}

class TextSizeTest : public DesktopTest {
 protected:
  void Shot(const std::string& name) {
    app.Invalidate();
    Draw();
    std::string error;
    EXPECT_TRUE(desktop::SavePng(ScreensDir() + "/text_size_larger_" + name + ".png",
                                 static_cast<const uint32_t*>(surface->pixels), kWidth, kHeight,
                                 surface->pitch / 4, error))
        << error;
  }
  void TearDown() override {
    std::remove(file.c_str());
    for (const char* j : {"-wal", "-shm"}) std::remove((file + j).c_str());
  }
  const std::string file =
      ScreensDir() + "/text-size-" + std::to_string(::getpid()) + ".sqlite";
};

TEST_F(TextSizeTest, TheSwitchStepsRoundIsSavedAndReadBackAtStart) {
  std::remove(file.c_str());
  std::stringstream o, e;
  {
    Driver d(o, e);
    d.device().logToStderr = false;
    for (const std::string& s : {"store " + file, std::string("start"), std::string("tick 2")})
      ASSERT_TRUE(d.Step(s, 1)) << s << e.str();
    // An old save has no text size: normal.
    EXPECT_EQ(Ayarlar::Bul(d.engine())->yaziBoyu, 0);
    const platform::Look normal = ClueLook(d);
    ASSERT_TRUE(d.Step("press BilgiButon", 1));
    ASSERT_TRUE(d.Step("tick 2", 1));
    EXPECT_EQ(Caption(d), kAdlar[0]);
    const float sizes[] = {25 * 1.3f, 25 * 1.6f, 25};
    for (int i = 1; i <= 3; ++i) {
      ASSERT_TRUE(d.Step("press YaziBoyu", 1)) << e.str();
      EXPECT_EQ(Caption(d), kAdlar[i % 3]);
      // The ring says the step the caption names.
      EXPECT_EQ(render::AccessibleName(d.engine().Root(),
                                       *platform::FindByPath(d.engine().Root(), "YaziBoyu")),
                kAdlar[i % 3]);
      EXPECT_FLOAT_EQ(ClueLook(d).fontSize, sizes[i - 1]);
    }
    // Round again at normal, the clue's look is the one built.
    EXPECT_EQ(ClueLook(d).height, normal.height);
    EXPECT_EQ(ClueLook(d).minFontSize, normal.minFontSize);
    EXPECT_EQ(ClueLook(d).textWidth, normal.textWidth);
    ASSERT_TRUE(d.Step("press YaziBoyu", 1));
    ASSERT_TRUE(d.Step("press YaziBoyu", 1));
  }
  Driver d(o, e);
  d.device().logToStderr = false;
  for (const std::string& s : {"store " + file, std::string("start"), std::string("tick 2")})
    ASSERT_TRUE(d.Step(s, 1)) << s << e.str();
  EXPECT_EQ(Ayarlar::Bul(d.engine())->yaziBoyu, 2);
  EXPECT_EQ(Caption(d), kAdlar[2]);
  EXPECT_FLOAT_EQ(ClueLook(d).fontSize, 25 * 1.6f);
}

TEST_F(TextSizeTest, ADamagedSavedSizeStartsAtNormal) {
  for (const char* value : {"3", "-1", "1000"}) {
    std::remove(file.c_str());
    std::stringstream o, e;
    Driver d(o, e);
    d.device().logToStderr = false;
    for (const std::string& s : {"store " + file, "set-int yaziBoyu " + std::string(value),
                                std::string("start"), std::string("tick 2")})
      ASSERT_TRUE(d.Step(s, 1)) << s << e.str();
    EXPECT_EQ(Ayarlar::Bul(d.engine())->yaziBoyu, 0) << value;
    EXPECT_EQ(Caption(d), kAdlar[0]) << value;
    EXPECT_FLOAT_EQ(ClueLook(d).fontSize, 25) << value;
  }
}

// A size changed on the menu after a game lays the screens out again without moving a panel
// the game has slid away, nor a colour the game has set.
TEST_F(TextSizeTest, ChangingTheSizeLeavesWhatTheGameMovedWhereItIs) {
  Run({"seed 5", "set-int destek 2", "set-int yaziBoyu 1", "start", "tick 2",
       "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Run({"press goOyun_Ust/MenuButon"});
  ASSERT_TRUE(TickUntil(1));
  Ticks(60);
  const platform::Vec3 ust = Obj("goOyun/goOyun_Ust").localPosition;
  platform::Look& saat = *Obj("goOyun/goOyun_Ust/txGeriSay").look;
  saat.textColor = {1, 0, 0, 1};
  Run({"press BilgiButon", "tick 2", "press YaziBoyu", "tick 2", "press YaziBoyu", "tick 2"});
  EXPECT_EQ(Ayarlar::Bul(driver.engine())->yaziBoyu, 0);
  EXPECT_EQ(Obj("goOyun/goOyun_Ust").localPosition.y, ust.y);
  EXPECT_EQ(saat.textColor.r, 1);
  EXPECT_EQ(saat.textColor.g, 0);
  // Back at normal: the clue's card as built.
  EXPECT_EQ(Obj("goOyun/goOyun_Ust/ipucuKutusu").look->height, 194);
  EXPECT_EQ(Obj("goOyun/goOyun_Ust/ipucuKutusu").localPosition.y, -174);
}

// The clue drawn at its step's size by the desktop's own renderer, at a phone's 360 x 640, and
// the menu, a question and the info panel saved at the largest size for the eye.
TEST_F(TextSizeTest, TheClueIsDrawnAtItsStepsSize) {
  Run({"seed 5", "set-int destek 2", "start", "tick 2"});
  float drawn[3] = {};
  for (int step = 0; step < 3; ++step) {
    if (step) Ayarlar::Bul(driver.engine())->BoyButon();
    if (step == 2) Shot("menu");
    Run({"press @OyunaBasla"});
    ASSERT_TRUE(TickUntil(10));
    Ticks(60);
    app.Resize(360, 640);
    Draw();
    for (const auto& t : app.picture().Texts())
      if (t.text == Oyun::sAciklama) drawn[step] = t.size;
    app.Resize(kWidth, kHeight);
    if (step == 2) Shot("question");
    Run({"press goOyun_Ust/MenuButon"});
    ASSERT_TRUE(TickUntil(1));
    Ticks(30);
  }
  EXPECT_NEAR(drawn[0], 25 * 360.0f / 540, 0.01f);
  EXPECT_GE(drawn[1], 21);
  EXPECT_GE(drawn[2], 26);
  Run({"press BilgiButon", "tick 2"});
  Shot("info");
}

// The page's font at its own size (2048 px to the em, as many as its units): advances exact,
// unhinted, as the browser measures them.
float PageAdvance(char16_t unit, bool bold) {
  static TTF_Font* fonts[2] = {};
  TTF_Font*& f = fonts[bold ? 1 : 0];
  if (!f) {
    desktop::FontFiles files;
    std::string error;
    if (!desktop::FindFonts("", files, error)) ADD_FAILURE() << error;
    f = TTF_OpenFont((bold ? files.bold : files.regular).c_str(), 2048);
    if (!f) ADD_FAILURE() << TTF_GetError();
    TTF_SetFontHinting(f, TTF_HINTING_NONE);
  }
  int advance = 0;
  if (!f || TTF_GlyphMetrics32(f, unit, nullptr, nullptr, nullptr, nullptr, &advance) != 0)
    ADD_FAILURE() << "no advance for U+" << std::hex << static_cast<int>(unit);
  return static_cast<float>(advance) * 100 / 2048;
}

}  // namespace

// The page asks the browser for a letter's width at 100 px; nothing is drawn on a page here.
extern "C" float dorvanti_advance(int unit, int bold) {
  return PageAdvance(static_cast<char16_t>(unit), bold != 0);
}
extern "C" void dorvanti_flush(const float*, int, const uint16_t*, int) {
  ADD_FAILURE() << "a page drawn in the desktop's tests";
}

namespace {

// Every clue a question can show, the old clues of published rows included, holds in its card
// at the largest size without being shrunk: laid out by the page's own line breaking with the
// font's widths, at a phone's 360 x 640 CSS px.
TEST_F(TextSizeTest, EveryClueFitsAtTheLargestSizeUnshrunk) {
  Soru::Yenile();
  Run({"set-int yaziBoyu 2", "start", "tick 2"});
  const platform::Look& l = ClueLook(driver);
  ASSERT_FLOAT_EQ(l.fontSize, 25 * 1.6f);
  const float s = 360.0f / kWidth;
  render::TextStyle style;
  style.size = l.fontSize * s;
  style.wrapWidth = l.textWidth * s;
  style.bold = l.bold;
  web::Canvas2D page;
  std::vector<std::u16string> clues;
  for (int32_t k = 0; k < Soru::SatirSayisi(); ++k) {
    clues.push_back(Soru::bank()[static_cast<size_t>(k)][1]);
    if (k < Soru::kYayimlananSatir && Soru::YayimlananIpucu(k) != clues.back())
      clues.push_back(Soru::YayimlananIpucu(k));
  }
  int tooLong = 0;
  for (const std::u16string& clue : clues) {
    const render::Point size = page.MeasureText(clue + u".", style);
    if ((l.width > 0 && size.x > l.width * s) || size.y > l.height * s) {
      ++tooLong;
      ADD_FAILURE() << platform::ToUtf8(clue) << ": "
                    << std::lround(size.y / (style.size * web::Canvas2D::kLineHeight))
                    << " lines";
    }
  }
  EXPECT_EQ(tooLong, 0) << "of " << clues.size();
}

}  // namespace
