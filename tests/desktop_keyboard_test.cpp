// The whole game by keyboard alone, through the app's real input path (SDL key and text
// events): what each key does on each screen, the focus ring's order, Esc's question, the key
// hints and the names of the stops (whole games by keyboard are in
// desktop_keyboard_games_test.cpp).
#ifdef DORVANTI_DESKTOP_APP
#include "desktop_keyboard_fixture.h"

// ---- key -> operation, screen by screen ----

struct KeyCase {
  const char* name;
  // Brings the game to the screen, through steps a player would take.
  std::vector<std::string> setup;
  SDL_Keycode key;   // 0: `text` is typed instead
  const char* text;  // typed letters
  std::function<void(KeyboardTest&)> expect;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyTable : public KeyboardTest, public testing::WithParamInterface<KeyCase> {};

const std::vector<std::string> kMenu = {"seed 5", "set-int destek 2", "start", "tick 40"};
std::vector<std::string> With(std::vector<std::string> a, std::initializer_list<std::string> b) {
  a.insert(a.end(), b);
  return a;
}
const std::vector<std::string> kThinking = With(kMenu, {"press @OyunaBasla", "tick 200"});
const std::vector<std::string> kAnswering = With(kThinking, {"press @DurButon", "tick 30"});
const std::vector<std::string> kInfo = With(kMenu, {"press BilgiButon", "tick 2"});

const KeyCase kKeyCases[] = {
    {"MenuOneStartsANormalGame", kMenu, SDLK_1, "",
     [](KeyboardTest&) {
       EXPECT_EQ(Oyun::oyunDurumu, 2);
       EXPECT_EQ(Oyun::harfArti, 0.5f);
     }},
    {"MenuTwoStartsAFastGame", kMenu, SDLK_2, "",
     [](KeyboardTest&) {
       EXPECT_EQ(Oyun::oyunDurumu, 2);
       EXPECT_EQ(Oyun::harfArti, 1.0f);
     }},
    {"MenuLShowsTheLeaderboard", kMenu, 0, "l",
     [](KeyboardTest& t) {
       EXPECT_NE(t.Output("scores").find("\"boardScreens\":1"), std::string::npos);
     }},
    {"MenuPShares", kMenu, 0, "P",
     [](KeyboardTest& t) {
       t.Run({"tick 100"});
       EXPECT_NE(t.Output("bridge").find("SEND"), std::string::npos) << t.out.str();
     }},
    {"MenuThreeStartsTheDaily", kMenu, SDLK_3, "",
     [](KeyboardTest& t) {
       t.Run({"tick 60"});
       EXPECT_TRUE(Oyun::gunlukMu);
       EXPECT_FALSE(t.Shown("goMenu"));
     }},
    {"MenuSOpensTheStatistics", kMenu, 0, "s",
     [](KeyboardTest& t) {
       EXPECT_TRUE(t.Shown("goIstatistik"));
       t.Press(SDLK_ESCAPE);
       EXPECT_FALSE(t.Shown("goIstatistik"));
       EXPECT_EQ(Oyun::oyunDurumu, 1);
     }},
    {"MenuF1OpensTheInfoPanel", kMenu, SDLK_F1, "",
     [](KeyboardTest& t) { EXPECT_TRUE(t.Shown("goBilgiPanel")); }},
    {"MenuF5SwitchesTheSound", kMenu, SDLK_F5, "",
     [](KeyboardTest& t) { EXPECT_TRUE(t.driver.sahne().oyun->sesKapaliMi); }},
    {"MenuF6SwitchesTheMusic", kMenu, SDLK_F6, "",
     [](KeyboardTest& t) { EXPECT_TRUE(t.driver.sahne().oyun->muzikKapaliMi); }},
    {"MenuEscDoesNothing", kMenu, SDLK_ESCAPE, "",
     [](KeyboardTest& t) {
       EXPECT_EQ(Oyun::oyunDurumu, 1);
       EXPECT_FALSE(t.app.keyboard().Asking());
     }},
    {"InfoPanelEscClosesIt", kInfo, SDLK_ESCAPE, "",
     [](KeyboardTest& t) { EXPECT_FALSE(t.Shown("goBilgiPanel")); }},
    {"InfoPanelF1ClosesIt", kInfo, SDLK_F1, "",
     [](KeyboardTest& t) { EXPECT_FALSE(t.Shown("goBilgiPanel")); }},
    // The panel covers the menu: its keys reach nothing under it.
    {"InfoPanelOneReachesNothingUnderIt", kInfo, SDLK_1, "",
     [](KeyboardTest& t) {
       EXPECT_EQ(Oyun::oyunDurumu, 1);
       EXPECT_TRUE(t.Shown("goBilgiPanel"));
     }},
    {"InfoPanelLReachesNothingUnderIt", kInfo, 0, "l",
     [](KeyboardTest& t) {
       EXPECT_NE(t.Output("scores").find("\"boardScreens\":0"), std::string::npos);
     }},
    {"ThinkingEnterStops", kThinking, SDLK_RETURN, "",
     [](KeyboardTest&) { EXPECT_EQ(Oyun::oyunDurumu, 12); }},
    {"ThinkingF1GivesALetter", kThinking, SDLK_F1, "",
     [](KeyboardTest&) {
       int given = 0;
       for (auto& s : Oyun::sCevap) given += !s.empty();
       EXPECT_EQ(given, 1);
     }},
    {"ThinkingF2UsesTheHelpJoker", kThinking, SDLK_F2, "",
     [](KeyboardTest&) { EXPECT_EQ(Oyun::iYardim, 0); }},
    {"ThinkingF3SwapsTheWord", kThinking, SDLK_F3, "",
     [](KeyboardTest&) {
       EXPECT_EQ(Oyun::oyunDurumu, 10);
       EXPECT_EQ(Oyun::iDegistir, 0);
     }},
    {"ThinkingF4Passes", kThinking, SDLK_F4, "",
     [](KeyboardTest&) { EXPECT_EQ(Oyun::oyunDurumu, 16); }},
    {"ThinkingF5SwitchesTheSound", kThinking, SDLK_F5, "",
     [](KeyboardTest& t) { EXPECT_TRUE(t.driver.sahne().oyun->sesKapaliMi); }},
    // Letters are typed in a game: L and P are letters there, never the menu's keys.
    {"ThinkingLIsNoShortcut", kThinking, 0, "l",
     [](KeyboardTest& t) {
       EXPECT_NE(t.Output("scores").find("\"boardScreens\":0"), std::string::npos);
     }},
    {"ThinkingOneReachesNoHiddenMenu", kThinking, SDLK_1, "",
     [](KeyboardTest&) { EXPECT_EQ(Oyun::oyunDurumu, 10); }},
    {"AnsweringF1GivesNothingOnceStopped", kAnswering, SDLK_F1, "",
     [](KeyboardTest&) {
       for (auto& s : Oyun::sCevap) EXPECT_TRUE(s.empty());
     }},
    {"AnsweringEnterIsNoSecondStop", kAnswering, SDLK_RETURN, "",
     [](KeyboardTest&) { EXPECT_EQ(Oyun::oyunDurumu, 12); }},
    {"AnsweringEscAsksFirst", kAnswering, SDLK_ESCAPE, "",
     [](KeyboardTest& t) {
       EXPECT_EQ(Oyun::oyunDurumu, 12);
       EXPECT_TRUE(t.app.keyboard().Asking());
       EXPECT_TRUE(t.app.picture().assist().askingToLeave);
     }},
};

TEST_P(KeyTable, KeyDoesItsOperation) {
  const KeyCase& c = GetParam();
  for (const std::string& s : c.setup) Run({s});
  Draw();
  if (c.key)
    Press(c.key);
  else
    Text(c.text);
  Run({"tick"});
  c.expect(*this);
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyTable, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& i) { return i.param.name; });

// ---- Esc in a running game ----

TEST_F(KeyboardTest, EscAsksBeforeLeavingARunningGameAndTheQuestionPasses) {
  for (const std::string& s : kThinking) Run({s});
  const float clock = Oyun::fSure;
  Press(SDLK_ESCAPE);
  ASSERT_TRUE(app.keyboard().Asking());
  // The question does not stop the clock, and goes after 3 s.
  Ticks(render::Keyboard::kAskTicks - 1);
  EXPECT_TRUE(app.keyboard().Asking());
  EXPECT_LT(Oyun::fSure, clock);
  Ticks(1);
  EXPECT_FALSE(app.keyboard().Asking());
  Press(SDLK_ESCAPE);
  EXPECT_EQ(Oyun::oyunDurumu, 10) << "an Esc after the question went asks again";

  // Any other key dismisses it (and does its own work).
  Press(SDLK_F5);
  EXPECT_FALSE(app.keyboard().Asking());
  EXPECT_TRUE(driver.sahne().oyun->sesKapaliMi);
  Press(SDLK_ESCAPE);
  Text(Typed(Oyun::sKelime[0]));
  EXPECT_FALSE(app.keyboard().Asking());
  Press(SDLK_ESCAPE);
  Press(SDLK_ESCAPE);
  EXPECT_EQ(Oyun::oyunDurumu, 0) << "a second Esc while the question shows leaves";

  // A tap on the menu button still leaves at once.
  ASSERT_TRUE(TickUntil(1));
  Run({"press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Click(CentreOf("goOyun_Ust/MenuButon"));
  EXPECT_EQ(Oyun::oyunDurumu, 0);
}

TEST_F(KeyboardTest, EscOnTheGameOverPanelGoesToTheMenuAtOnce) {
  Run({"seed 5", "set-int destek 2", "start", "press @HizliOyunaBasla", "set-int degS 0"});
  // The clock runs out: no answer at all.
  ASSERT_TRUE(TickUntil(21, 20000));
  Ticks(2);
  Press(SDLK_ESCAPE);
  EXPECT_EQ(Oyun::oyunDurumu, 23);
  EXPECT_FALSE(app.keyboard().Asking());
}

// ---- the focus ring ----

struct OrderCase {
  const char* name;
  std::vector<std::string> setup;
  std::vector<std::string> order;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class FocusOrderTable : public KeyboardTest, public testing::WithParamInterface<OrderCase> {};

const OrderCase kOrders[] = {
    {"Menu",
     kMenu,
     {"NormalOyun", "HizliOyun", "GunlukOyun", "rekorlar", "goMenu/SesButon", "goMenu/MuzikButon",
      "BilgiButon", "RekorGoster", "PaylasButon", "goMenu/Kapat"}},
    {"Thinking",
     kThinking,
     {"goOyun_Ust/MenuButon", "goOyun_Ust/SesButon", "goOyun_Ust/MuzikButon", "goHarfAl",
      "goYardim", "goDur", "goDegistir", "goPas"}},
    {"Answering",
     kAnswering,
     {"goOyun_Ust/MenuButon", "goOyun_Ust/SesButon", "goOyun_Ust/MuzikButon", "goSil", "goYardim",
      "goDegistir", "goPas"}},
    {"InfoPanel",
     kInfo,
     {"paylas", "dorvanti", "YuksekKontrast", "HareketiAzalt", "YaziBoyu",
      "goBilgiPanel/Kapat"}},
};

TEST_P(FocusOrderTable, TabFollowsReadingOrder) {
  const OrderCase& c = GetParam();
  // A build that knows the game's web address shows the info panel's links.
  driver.device().webAddress = "https://dorvanti.example/";
  for (const std::string& s : c.setup) Run({s});
  Ticks(2);
  EXPECT_EQ(Order(), c.order);
  // Tab walks the list and wraps; Shift+Tab walks it back.
  std::vector<std::string> walked;
  for (size_t i = 0; i < c.order.size() + 1; ++i) {
    Press(SDLK_TAB);
    walked.push_back(Focus());
  }
  std::vector<std::string> expected = c.order;
  expected.push_back(expected.front());
  EXPECT_EQ(walked, expected);
  if (c.order.size() > 1) {
    Press(SDLK_TAB, true);
    EXPECT_EQ(Focus(), c.order.back());
    Press(SDLK_TAB, true);
    EXPECT_EQ(Focus(), c.order[c.order.size() - 2]);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, FocusOrderTable, testing::ValuesIn(kOrders),
                         [](const testing::TestParamInfo<OrderCase>& i) { return i.param.name; });

// A full-screen overlay has one stop, its close button, which works only once its countdown is
// over; a notice that does not block the game leaves the game's buttons to the ring.
TEST_F(KeyboardTest, AnOverlayTakesTheRingAndItsCloseWaitsForItsCountdown) {
  for (const std::string& s : kMenu) Run({s});
  int closed = 0;
  platform::Overlay ad;
  ad.kind = platform::Overlay::Kind::Rewarded;
  ad.title = u"Ödüllü reklam";
  ad.closableAt = driver.engine().GetClock().RealTime() + 2;
  ad.onClose = [&closed] { ++closed; };
  driver.engine().overlays().Push(ad);
  EXPECT_TRUE(Order().empty());
  Press(SDLK_TAB);
  EXPECT_TRUE(app.picture().assist().focusOnOverlayClose);
  EXPECT_EQ(app.picture().assist().focus, nullptr);
  Press(SDLK_1);
  Press(SDLK_F1);
  Text("l");
  Press(SDLK_RETURN);
  Press(SDLK_ESCAPE);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(Oyun::oyunDurumu, 1);
  EXPECT_FALSE(Shown("goBilgiPanel"));
  driver.engine().GetClock().AdvanceReal(2.5);
  Press(SDLK_SPACE);
  EXPECT_EQ(closed, 1);

  platform::Overlay notice;
  notice.title = u"Rekorun tabloya yazıldı";
  notice.blocksGame = false;
  driver.engine().overlays().Push(notice);
  Press(SDLK_TAB);
  EXPECT_FALSE(app.picture().assist().focusOnOverlayClose);
  EXPECT_EQ(Focus(), "NormalOyun");
  Press(SDLK_ESCAPE);
  EXPECT_EQ(Top(), nullptr);
}

TEST_F(KeyboardTest, TheRingShowsOnTheFirstTabAndAMousePressHidesIt) {
  for (const std::string& s : kMenu) Run({s});
  Draw();
  EXPECT_EQ(app.picture().assist().focus, nullptr);
  EXPECT_TRUE(app.picture().assist().keyHints.empty()) << "no hints before the keyboard is used";
  Press(SDLK_TAB);
  EXPECT_EQ(Focus(), "NormalOyun");
  Draw();
  EXPECT_EQ(app.picture().assist().focus, &Obj("NormalOyun"));
  // Each button a key stands for shows its key.
  std::map<std::string, std::u16string> hints;
  for (auto& [o, text] : app.picture().assist().keyHints)
    hints[platform::UniquePath(driver.engine().Root(), const_cast<platform::GameObject&>(*o))] =
        text;
  EXPECT_EQ(hints, (std::map<std::string, std::u16string>{{"NormalOyun", u"1"},
                                                          {"HizliOyun", u"2"},
                                                          {"GunlukOyun", u"3"},
                                                          {"rekorlar", u"S"},
                                                          {"RekorGoster", u"L"},
                                                          {"PaylasButon", u"P"},
                                                          {"BilgiButon", u"F1"},
                                                          {"goMenu/SesButon", u"F5"},
                                                          {"goMenu/MuzikButon", u"F6"}}));
  // Space presses the focused button; a mouse press hides the ring, and Enter is DUR again.
  Press(SDLK_TAB);
  Press(SDLK_SPACE);
  EXPECT_EQ(Oyun::oyunDurumu, 2);
  EXPECT_EQ(Oyun::harfArti, 1.0f);
  ASSERT_TRUE(TickUntil(10));
  ASSERT_TRUE(TabTo("goPas"));
  Click({5, 5});
  EXPECT_FALSE(app.keyboard().RingShown());
  Press(SDLK_RETURN);
  EXPECT_TRUE(TickUntil(12, 50)) << "Enter without the ring is DUR, not the focused pass";
}

// Captions drawn in capitals are read as words, not spelled; a text in sentence case stays.
TEST(SentenceCase, CapitalsBecomeWordsAndOtherTextsStay) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"TEKRAR OYNA", u"Tekrar oyna"},
      {u"NASIL OYNANIR?", u"Nasıl oynanır?"},
      {u"İSTATİSTİKLER", u"İstatistikler"},
      {u"DESTEK OL (+2 Yardım)", u"Destek ol (+2 Yardım)"},
      {u"GÜNÜN BULMACASI 4000 puan", u"Günün bulmacası 4000 puan"},
      {u"İpucunu oku, DUR'a bas", u"İpucunu oku, DUR'a bas"},
      {u"F1 harf al", u"F1 harf al"},
      {u"", u""},
  };
  for (const auto& [in, want] : cases)
    EXPECT_EQ(platform::ToUtf8(render::SentenceCase(in)), platform::ToUtf8(want));
}

// Past the last stop Tab is the page's again (the browser moves on), once the game lets it go;
// the desktop's ring goes round.
TEST_F(KeyboardTest, TabLeavesPastTheLastStopOnlyWhenAllowed) {
  for (const std::string& s : kMenu) Run({s});
  Draw();
  render::Keyboard keys;
  keys.leaveAtEnds = true;
  std::vector<platform::GameObject*> order = render::FocusOrder(driver.engine(), app.picture());
  ASSERT_GE(order.size(), 2u);
  EXPECT_TRUE(keys.Press(driver.engine(), app.picture(), render::KeyCode::Tab));
  for (size_t i = 1; i < order.size(); ++i)
    EXPECT_TRUE(keys.Press(driver.engine(), app.picture(), render::KeyCode::Tab));
  EXPECT_EQ(keys.Focused(driver.engine(), app.picture()), order.back());
  EXPECT_FALSE(keys.Press(driver.engine(), app.picture(), render::KeyCode::Tab));
  EXPECT_FALSE(keys.RingShown());
  // Back again from behind, and before the first stop it leaves the other way.
  EXPECT_TRUE(keys.Press(driver.engine(), app.picture(), render::KeyCode::BackTab));
  EXPECT_EQ(keys.Focused(driver.engine(), app.picture()), order.back());
  EXPECT_FALSE(keys.Press(driver.engine(), app.picture(), render::KeyCode::Tab));
  EXPECT_TRUE(keys.Press(driver.engine(), app.picture(), render::KeyCode::Tab));
  EXPECT_EQ(keys.Focused(driver.engine(), app.picture()), order.front());
  EXPECT_FALSE(keys.Press(driver.engine(), app.picture(), render::KeyCode::BackTab));
  // The desktop's own ring goes round from the last stop to the first.
  for (size_t i = 0; i < order.size(); ++i) Press(SDLK_TAB);
  EXPECT_EQ(Focus(), platform::UniquePath(driver.engine().Root(), *order.back()));
  Press(SDLK_TAB);
  EXPECT_EQ(Focus(), platform::UniquePath(driver.engine().Root(), *order.front()));
}

// A key's badge sits on its button's corner: never cut by the frame's edge (the music switch
// stands at it) and never over a joker's count, at a phone's size and a landscape window's.
TEST_F(KeyboardTest, KeyHintsStayWholeAndLeaveTheJokersCountsReadable) {
  for (const std::string& s : kThinking) Run({s});
  Press(SDLK_TAB);  // the keyboard is in use: every key's badge shows
  for (auto [w, h] : {std::pair{540, 960}, std::pair{360, 640}, std::pair{1280, 720}}) {
    SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    app.Resize(w, h);
    app.Draw(sized);
    const render::Box frame = app.picture().frame().box;
    std::vector<render::Box> counts;
    for (const char* name : {"txYardim", "txDegistir"}) {
      const platform::GameObject* o = driver.engine().Find(name);
      ASSERT_NE(o, nullptr) << name;
      counts.push_back(app.picture().ShapeBox(*o));
      EXPECT_FALSE(counts.back().Empty()) << name << " is not drawn at " << w << "x" << h;
    }
    const auto& badges = app.picture().HintBadges();
    EXPECT_GE(badges.size(), 8u) << w << "x" << h;
    for (const auto& [object, box] : badges) {
      const std::string at = object->name + " at " + std::to_string(w) + "x" + std::to_string(h);
      EXPECT_GE(box.x, frame.x) << at;
      EXPECT_LE(box.Right(), frame.Right()) << at;
      for (const render::Box& c : counts) EXPECT_FALSE(box.Overlaps(c)) << at;
    }
    SDL_FreeSurface(sized);
  }
  app.Resize(kWidth, kHeight);
}

TEST_F(KeyboardTest, EveryStopHasATurkishName) {
  auto expectNamed = [&] {
    Ticks(2);
    for (platform::GameObject* o : render::FocusOrder(driver.engine(), app.picture())) {
      std::u16string name = render::AccessibleName(driver.engine().Root(), *o);
      // A name is words, never a sign ("≡", "♪") or an object's name.
      EXPECT_GE(name.size(), 3u) << platform::UniquePath(driver.engine().Root(), *o);
      EXPECT_EQ(name.find(u"go"), std::u16string::npos) << platform::ToUtf8(name);
    }
  };
  for (const std::string& s : kInfo) Run({s});
  expectNamed();
  Run({"press goBilgiPanel/Kapat"});
  expectNamed();
  Run({"press @OyunaBasla", "tick 200"});
  expectNamed();
  Run({"press @DurButon", "tick 30"});
  expectNamed();
}

#endif
