// Seeing, in motion and in pictures: reduced motion that moves nothing on screen and changes
// nothing in the game, the saved switches, and the pictures of the focus ring, both palettes and
// Esc's question at phone and landscape sizes.
#ifdef DORVANTI_DESKTOP_APP
#include "desktop_access_fixture.h"

// ---- reduced motion ----

TEST_F(AccessTest, ReducedMotionMovesNothingOnScreenAndChangesNothingInTheGame) {
  // The same games, by the same scripted player, drawn on every tick, with and without the
  // switch: the same states on every tick, the same results.
  auto play = [&](bool reduced) {
    std::ostringstream o, e;
    Driver d(o, e);
    d.device().logToStderr = false;
    desktop::App a(d.engine(), TestFonts());
    // A small picture: what is drawn where does not depend on its size.
    a.Resize(180, 320);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 180, 320, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<int32_t> states;
    d.afterTick = [&] {
      a.AfterTick();
      a.Draw(s);
      states.push_back(Oyun::oyunDurumu);
    };
    for (const char* step : {"seed 3", "set-int destek 2", "start", "tick 30"})
      EXPECT_TRUE(d.Step(step, 1));
    if (reduced) Ayarlar::Bul(d.engine())->HareketButon();
    // A fast game answered at once, each word letter by letter, then back to the menu.
    EXPECT_TRUE(d.Step("press @HizliOyunaBasla", 2));
    for (int guard = 0; guard < 20000 && Oyun::oyunDurumu != 21; ++guard) {
      if (Oyun::oyunDurumu == 10) {
        d.Step("press @DurButon", 3);
        for (int i = 0; i < 60 && Oyun::oyunDurumu != 12; ++i) d.Step("tick", 4);
        for (char16_t c : std::u16string(Oyun::sKelime)) {
          d.Step("letter " + platform::ToUtf8(std::u16string(1, c)), 5);
          d.Step("tick 4", 6);
        }
      }
      d.Step("tick", 7);
    }
    d.Step("dump", 8);
    d.Step("press goOyunBitti/MenuButon", 9);
    d.Step("tick 200", 10);
    d.Step("dump", 11);
    SDL_FreeSurface(s);
    return std::pair{o.str(), states};
  };
  const auto moving = play(false), still = play(true);
  // The game's fields, every one of them; the labels and the store differ by the switch itself.
  auto fields = [](const std::string& dumps) {
    std::string out;
    for (size_t at = 0; (at = dumps.find("{\"oyunDurumu\"", at)) != std::string::npos; ++at)
      out += dumps.substr(at, dumps.find("\"labels\"", at) - at) + "\n";
    return out;
  };
  EXPECT_EQ(fields(still.first), fields(moving.first));
  EXPECT_NE(fields(moving.first).find("\"oyunDurumu\":21"), std::string::npos);
  EXPECT_GT(moving.second.size(), 1500u);
  EXPECT_TRUE(still.second == moving.second) << "a state differs on some tick";

  // The standing menu: with motion its pulse and wheels change the picture; without, nothing.
  Run({"seed 3", "set-int destek 2", "start"});
  Ticks(20);
  // Pixels that change around the pulsing button and the turning wheels (the clocks' digits
  // elsewhere change with time, not with motion).
  auto changes = [&] {
    const render::Point b = CentreOf("NormalOyun"), w = CentreOf("goCarkB");
    auto inside = [&](int x, int y) {
      return (std::fabs(x - b.x) < 215 && std::fabs(y - b.y) < 50) ||
             (std::fabs(x - w.x) < 30 && std::fabs(y - w.y) < 30);
    };
    const std::vector<uint32_t> before = Pixels();
    Ticks(17);
    const std::vector<uint32_t> after = Pixels();
    size_t n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const size_t i = static_cast<size_t>(y * kWidth + x);
        n += inside(x, y) && before[i] != after[i];
      }
    return n;
  };
  EXPECT_GT(changes(), 500u);
  Switches().HareketButon();
  Ticks(1);
  EXPECT_EQ(changes(), 0u);

  // The menu slides away drawn in place, fading, while the game still takes the slide's ticks.
  const render::Point normal = CentreOf("NormalOyun");
  Run({"press @OyunaBasla"});
  int drawnInPlace = 0;
  for (int i = 0; i < 60 && Oyun::oyunDurumu == 2; ++i) {
    Ticks(1);
    if (auto c = app.picture().CentreOf(Obj("NormalOyun"))) {
      EXPECT_NEAR(c->x, normal.x, 0.01f) << "tick " << i;
      ++drawnInPlace;
    }
  }
  EXPECT_GE(drawnInPlace, 3);
  EXPECT_LT(Obj("goMenu").localPosition.x, -100) << "the menu itself still moves";
}

// ---- the saved switches ----

TEST_F(AccessTest, TheSwitchesAreSavedAndAnEditedValueReadsAsOff) {
  const std::string file = ScreensDir() + "/switches-" + std::to_string(::getpid()) + ".sqlite";
  std::remove(file.c_str());
  {
    Driver d(out, err);
    d.device().logToStderr = false;
    for (const char* s : {"store ", "start", "tick 2", "press BilgiButon", "tick 2",
                          "press YuksekKontrast", "press HareketiAzalt", "press HareketiAzalt"})
      ASSERT_TRUE(d.Step(std::string(s) == "store " ? "store " + file : s, 1)) << s << err.str();
    EXPECT_EQ(platform::FindByPath(d.engine().Root(), "YuksekKontrast/yazi")->label->text,
              u"☑ Yüksek kontrast");
    EXPECT_EQ(render::AccessibleName(d.engine().Root(),
                                     *platform::FindByPath(d.engine().Root(), "YuksekKontrast")),
              u"Yüksek kontrast: açık");
  }
  {
    Driver d(out, err);
    d.device().logToStderr = false;
    ASSERT_TRUE(d.Step("store " + file, 1));
    ASSERT_TRUE(d.Step("start", 2));
    ASSERT_TRUE(d.Step("tick", 3));
    Ayarlar* a = Ayarlar::Bul(d.engine());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->yuksekKontrast);
    EXPECT_FALSE(a->hareketiAzalt);
    EXPECT_EQ(platform::FindByPath(d.engine().Root(), "HareketiAzalt/yazi")->label->text,
              u"☐ Hareketi azalt");
  }
  {
    Driver d(out, err);
    d.device().logToStderr = false;
    ASSERT_TRUE(d.Step("store " + file, 1));
    ASSERT_TRUE(d.Step("set-int yuksekKontrast 7", 2));
    ASSERT_TRUE(d.Step("start", 3));
    ASSERT_TRUE(d.Step("tick", 4));
    EXPECT_FALSE(Ayarlar::Bul(d.engine())->yuksekKontrast);
  }
  std::remove(file.c_str());
  for (const char* j : {"-wal", "-shm"}) std::remove((file + j).c_str());
}

// ---- pictures ----

// The ring stays whole inside the frame (the music switch stands at its edge), and a button's
// ring goes under a notice on top rather than through its text.
TEST_F(AccessTest, TheRingStaysInsideTheFrameAndUnderANotice) {
  Run({"seed 5", "set-int destek 2", "start", "tick 40", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Ticks(20);
  auto ring = [](const RecordingCanvas& c) {
    std::vector<RecordingCanvas::Stroke> out;
    for (const auto& st : c.strokes)  // the ring's light line between its dark ones
      if (st.color.r == 1 && st.color.g == 1 && st.color.b == 1 && st.color.a == 1 && st.width > 3)
        out.push_back(st);
    return out;
  };
  Draw();
  for (int i = 0; i < 30 && Focus() != "goOyun_Ust/MuzikButon"; ++i) Key(SDLK_TAB);
  ASSERT_EQ(Focus(), "goOyun_Ust/MuzikButon");
  std::vector<RecordingCanvas::Stroke> r = ring(Record(false));
  ASSERT_EQ(r.size(), 1u);
  const float half = r[0].width / 2;
  EXPECT_GE(r[0].box.x - half, 0);
  EXPECT_GE(r[0].box.y - half, 0);
  EXPECT_LE(r[0].box.x + r[0].box.w + half, kWidth);
  EXPECT_LE(r[0].box.y + r[0].box.h + half, kHeight);
  // A notice over the board: the ring is drawn before the notice's card.
  platform::Overlay notice;
  notice.kind = platform::Overlay::Kind::Notice;
  notice.title = u"Paylaş";
  notice.lines = {u"Paylaşım metni panoya kopyalandı:"};
  notice.blocksGame = false;
  driver.engine().overlays().Push(notice);
  RecordingCanvas c = Record(false);
  r = ring(c);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_LT(r[0].after, c.fills.size() - 1) << "the notice's card comes after the ring";
  bool noticeAfterRing = false;
  for (size_t i = r[0].after; i < c.fills.size(); ++i)
    noticeAfterRing =
        noticeAfterRing || (c.fills[i].box.w > kWidth * 0.5f && c.fills[i].color.a > 0.9f);
  EXPECT_TRUE(noticeAfterRing);
}

TEST_F(AccessTest, PicturesOfTheRingBothPalettesAndEscsQuestion) {
  Run({"seed 5", "set-int destek 2", "start", "tick 40"});
  Key(SDLK_TAB);
  Key(SDLK_TAB);
  Shot("menu_ring");
  Shot("menu_ring_landscape", 1280, 720);
  Switches().KontrastButon();
  Shot("menu_high_contrast");
  Switches().KontrastButon();
  Run({"press BilgiButon", "tick 2"});
  Key(SDLK_TAB);
  Shot("info_ring");
  Run({"press goBilgiPanel/Kapat", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Ticks(20);
  Key(SDLK_TAB);
  Key(SDLK_TAB);
  Key(SDLK_TAB);
  Key(SDLK_TAB);
  Shot("thinking_ring");
  Key(SDLK_ESCAPE);
  Shot("esc_question");
  Shot("esc_question_landscape", 1280, 720);
  Switches().KontrastButon();
  Shot("esc_question_high_contrast");
}

#endif
