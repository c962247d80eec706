// Seeing: the slots' marks and every text of every screen measured in both palettes.
#ifdef DORVANTI_DESKTOP_APP
#include "desktop_access_fixture.h"

TEST(Contrast, ComputesWcagRatios) {
  const struct {
    platform::Color a, b;
    double ratio;
  } cases[] = {
      {{1, 1, 1, 1}, {0, 0, 0, 1}, 21.0},
      {{1, 1, 1, 1}, {1, 1, 1, 1}, 1.0},
      {{0.4627f, 0.4627f, 0.4627f, 1},
       {1, 1, 1, 1},
       4.54},  // #767676, the lightest AA grey on white
      {{0, 0, 1, 1}, {1, 1, 1, 1}, 8.59},
  };
  for (auto& c : cases) {
    EXPECT_NEAR(Contrast(c.a, c.b), c.ratio, 0.01);
    EXPECT_NEAR(Contrast(c.b, c.a), c.ratio, 0.01);
  }
}

// ---- marks on the slots ----

TEST_F(AccessTest, RightWrongAndHintedSlotsCarryATickACrossAndADot) {
  Run({"seed 5", "set-int destek 2", "start", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Run({"press @HarfAlButon", "tick 2"});
  int hinted = -1;
  for (int i = 0; i < 10; ++i)
    if (!Oyun::sCevap[static_cast<size_t>(i)].empty()) hinted = i;
  ASSERT_GE(hinted, 0);
  auto marks = [&] {
    render::Assist a;
    render::MarkSlots(driver.engine(), a);
    std::map<int, render::SlotMark> out;
    for (auto& [o, m] : a.slotMarks) out[std::stoi(o->name)] = m;
    return out;
  };
  EXPECT_EQ(marks(), (std::map<int, render::SlotMark>{{hinted, render::SlotMark::Dot}}));
  // Every other slot typed wrong but the first open one, which is typed right.
  Run({"press @DurButon"});
  ASSERT_TRUE(TickUntil(12));
  const std::u16string word = Oyun::sKelime;
  int right = -1;
  for (int i = 0; i < static_cast<int>(word.size()); ++i) {
    if (i == hinted) continue;
    std::u16string letter = word.substr(static_cast<size_t>(i), 1);
    if (right < 0) {
      right = i;
    } else {
      for (int c = 0; c < 18; ++c)
        if (driver.sahne().oyun->sPetek[static_cast<size_t>(c)] != letter &&
            Obj("cells/" + std::to_string(c)).button->interactable) {
          letter = driver.sahne().oyun->sPetek[static_cast<size_t>(c)];
          break;
        }
    }
    Run({"letter " + platform::ToUtf8(letter), "tick 4"});
  }
  // Checking: right letters turn to ticks, wrong ones to crosses, the hint keeps its dot.
  for (int i = 0; i < 200 && Oyun::oyunDurumu != 15; ++i) Run({"tick"});
  ASSERT_EQ(Oyun::oyunDurumu, 15);
  std::map<int, render::SlotMark> expected;
  for (int i = 0; i < static_cast<int>(word.size()); ++i)
    expected[i] = i == hinted ? render::SlotMark::Dot
                  : Oyun::sCevap[static_cast<size_t>(i)] == word.substr(static_cast<size_t>(i), 1)
                      ? render::SlotMark::Tick
                      : render::SlotMark::Cross;
  EXPECT_EQ(marks(), expected);
  EXPECT_EQ(expected[right], render::SlotMark::Tick);
  Draw();
  Shot("slot_marks");
  Switches().KontrastButon();
  Shot("slot_marks_high_contrast");
}

// Each mark of the result row stands apart from the panel at 3:1 or more by its fill or its
// edge, in both palettes (its sign and the legend's word tell the marks apart).
TEST(ResultRow, EveryMarkStandsApartFromThePanelInBothPalettes) {
  const platform::Color panel{0.13f, 0.155f, 0.29f, 1};
  for (bool hc : {false, true}) {
    auto ink = [&](platform::Color c) { return hc ? render::HighContrast(c) : c; };
    for (char m : std::string("DYKP-")) {
      const gunluk::IsaretGorunumu& g = gunluk::Gorunum(m);
      const double r =
          std::max(Contrast(ink(g.renk), ink(panel)), Contrast(ink(g.kenar), ink(panel)));
      EXPECT_GE(r, 3.0) << m << (hc ? " in high contrast" : "");
    }
  }
}

// A shared card's mark squares are emoji no system font may have: the notice draws them as the
// result row's own marks, one hexagon each in its colour, and the copied text keeps them.
TEST_F(AccessTest, TheSharedCardsMarksAreDrawnAsTheGamesOwnMarks) {
  Run({"start", "tick 40"});
  platform::Overlay notice;
  notice.title = u"Dorvanti";
  notice.blocksGame = false;
  const std::u16string marks = gunluk::IsaretKutulari("DYKP", 7);
  notice.lines = {u"Paylaşım metni panoya kopyalandı:", u"Dorvanti #368", marks};
  driver.engine().overlays().Push(notice);
  const RecordingCanvas c = Record(false);
  for (const auto& t : c.texts)
    EXPECT_EQ(t.text.find(u"\U0001F7E9"), std::u16string::npos) << "an emoji drawn as text";
  // The seven marks, in the order of the card, each a hexagon of its mark's colour.
  std::vector<const RecordingCanvas::Fill*> hexagons;
  for (const auto& f : c.fills)
    if (f.polygon.size() == 6) hexagons.push_back(&f);
  const std::string order = "DYKP---";
  ASSERT_GE(hexagons.size(), order.size());
  const auto first = hexagons.end() - static_cast<std::ptrdiff_t>(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const platform::Color want = gunluk::Gorunum(order[i]).renk;
    const platform::Color got = first[static_cast<std::ptrdiff_t>(i)]->color;
    EXPECT_NEAR(got.r, want.r, 0.01) << i;
    EXPECT_NEAR(got.g, want.g, 0.01) << i;
    if (i > 0) {
      EXPECT_GT(first[static_cast<std::ptrdiff_t>(i)]->box.x,
                first[static_cast<std::ptrdiff_t>(i) - 1]->box.x);
    }
  }
  // Centred on the notice, as the frame is.
  const float mid = (first[0]->box.x + first[6]->box.Right()) / 2;
  EXPECT_NEAR(mid, kWidth / 2.0f, 2.0f);
}

// ---- contrast of every text on every screen, both palettes ----

struct Screen {
  const char* name;
  std::function<void(AccessTest&)> go;
};

// WCAG's AA for text on what is drawn under it: 4.5:1, or 3:1 for text of 24 CSS pixels and up
// (36 units, a phone's 360 pixels being the frame's 540). A star alone is a shape, held to 3:1
// against what it stands on. The high-contrast palette holds every text to 4.5:1.
double Needed(const RecordingCanvas::Text& t, bool highContrast) {
  if (highContrast) return 4.5;
  if (t.text == u"\u2605" || t.size >= 36) return 3.0;
  return 4.5;
}

TEST_F(AccessTest, EveryTextOfEveryScreenPassesAaInBothPalettes) {
  Run({"seed 5", "set-int destek 0", "start", "tick 40"});
  std::map<std::string, std::pair<double, std::string>> worst[2];  // palette -> screen -> ratio
  auto measure = [&](const std::string& screen) {
    for (int hc = 0; hc < 2; ++hc) {
      RecordingCanvas c = Record(hc == 1);
      double low = 99;
      std::string which;
      for (auto& t : c.texts) {
        // A button that cannot be pressed now is drawn faded, and WCAG asks nothing of it.
        if (t.color.a < 0.99f) continue;
        const double r = Contrast(t.color, t.under);
        EXPECT_GE(r, Needed(t, hc == 1)) << screen << (hc ? ", high contrast" : ", normal palette")
                                         << ": \"" << platform::ToUtf8(t.text) << "\"";
        if (r < low) low = r, which = platform::ToUtf8(t.text);
      }
      worst[hc][screen] = {low, which};
    }
  };
  Key(SDLK_TAB);  // the key hints too
  measure("menu");
  Run({"press BilgiButon", "tick 2"});
  measure("info");
  Run({"press goBilgiPanel/Kapat", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Ticks(2);
  measure("thinking");
  Run({"press @DurButon"});
  ASSERT_TRUE(TickUntil(12));
  Ticks(20);
  Key(SDLK_ESCAPE);
  measure("answering, Esc's question");
  // The whole game, perfectly: the game-over panel with its record, then the support offer.
  std::u16string w = Oyun::sKelime;
  for (char16_t ch : w) Run({"letter " + platform::ToUtf8(std::u16string(1, ch)), "tick 4"});
  Ticks(5);
  measure("checking");
  out.str("");
  Run({"play perfect normal 1"});
  Ticks(5);
  measure("game over");
  Run({"press goOyunBitti/MenuButon", "tick 2"});
  measure("support");
  Run({"press SonraHatirlat", "tick 200"});
  // The menu after a record ("REKOR SENİN"), through its four tips, with the button that offers
  // a swap for watching an advert; the statistics; the free swap on the board.
  Run({"press goOyunBitti/MenuButon"});
  ASSERT_TRUE(TickUntil(1));
  Ticks(60);
  for (int tip = 0; tip < 4; ++tip) {
    measure("menu, tip " + std::to_string(tip));
    Ticks(7 * 30);
  }
  Oyun& oyun = *driver.sahne().oyun;
  oyun.goDegistirKazanBtn->SetActive(true);
  oyun.goOynRek->SetActive(true);
  measure("menu, a swap for an advert");
  oyun.goDegistirKazanBtn->SetActive(false);
  Run({"press @IstatistikGoster", "tick 10"});
  measure("statistics");
  Run({"press @IstatistikKapat", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Ticks(40);
  oyun.goDegistir->SetActive(false);
  oyun.goBedavaDegistir->SetActive(true);
  measure("thinking, the free swap");
  oyun.goBedavaDegistir->SetActive(false);
  oyun.goDegistir->SetActive(true);
  for (platform::Overlay::Kind kind :
       {platform::Overlay::Kind::Rewarded, platform::Overlay::Kind::Leaderboard,
        platform::Overlay::Kind::Notice}) {
    platform::Overlay o;
    o.kind = kind;
    o.title = u"Başlık";
    o.lines = {u"Normal oyun · 14 soru", u"Oyuncu  9800  1:10"};
    o.blocksGame = kind != platform::Overlay::Kind::Notice;
    o.closableAt =
        kind == platform::Overlay::Kind::Rewarded ? driver.engine().GetClock().RealTime() + 5 : 0;
    const uint64_t id = driver.engine().overlays().Push(o);
    measure("overlay " + std::to_string(static_cast<int>(kind)));
    driver.engine().overlays().Close(id);
  }
  for (int hc = 0; hc < 2; ++hc) {
    std::printf("%s palette, lowest text contrast per screen:\n", hc ? "high-contrast" : "normal");
    for (auto& [screen, w] : worst[hc])
      std::printf("  %-28s %5.2f  \"%s\"\n", screen.c_str(), w.first, w.second.c_str());
  }
}

// The high-contrast colours of what is not text: 3:1 for a shape against its background, and
// right and wrong a pair that differs for every kind of colour blindness (blue and orange).
TEST(HighContrastPalette, ShapesPassThreeToOneAndRightAndWrongAreBlueAndOrange) {
  const platform::Color board = render::HighContrast({0.078f, 0.094f, 0.19f, 1});
  const platform::Color right = render::HighContrast(renk::kYesil),
                        wrong = render::HighContrast(renk::kKirmizi),
                        plain = render::HighContrast(renk::kDuz), mark{0, 0, 0, 1};
  for (const platform::Color& slot : {right, wrong, plain}) {
    EXPECT_GE(Contrast(slot, board), 3.0);
    EXPECT_GE(Contrast(mark, slot), 3.0) << "the mark's dark disc on the slot";
  }
  EXPECT_GT(right.b, right.r) << "right is blue";
  EXPECT_GT(wrong.r, wrong.b) << "wrong is orange";
  EXPECT_GT(wrong.r, 0.9f);
  // The game's own colours, which its rules compare, are the same whatever is drawn.
  EXPECT_TRUE(
      renk::Eslesir(renk::kYesil, {125.0f / 255.0f, 1.0f, 125.0f / 255.0f, 250.0f / 255.0f}));
}

#endif
