// The app's real input path: mouse clicks, touches, keys and typed text become presses of the
// button they reach, as a tap would.
#ifdef DORVANTI_DESKTOP_APP
#include "desktop_fixture.h"
#include "engine/text.h"

namespace {

// The typed form of a letter as a Turkish keyboard gives it: İ as i, I as ı.
std::string Lower(char16_t c) {
  char16_t l = c == u'İ' ? u'i' : c == u'I' ? u'ı' : c;
  if (l >= u'A' && l <= u'Z') l = static_cast<char16_t>(l + 32);
  if (l == u'Ç') l = u'ç';
  if (l == u'Ğ') l = u'ğ';
  if (l == u'Ö') l = u'ö';
  if (l == u'Ş') l = u'ş';
  if (l == u'Ü') l = u'ü';
  return platform::ToUtf8(std::u16string(1, l));
}

}  // namespace

TEST_F(DesktopTest, PlaysAShortGameWithMouseAndKeyboard) {
  Run({"seed 5", "set-int destek 2", "start"});
  Ticks(30);
  Click(CentreOf("NormalOyun"));
  EXPECT_EQ(Oyun::oyunDurumu, 2);
  ASSERT_TRUE(TickUntil(10));

  // Enter stops the clock; the word typed in lower case, as one burst of text, fills the
  // slots letter by letter.
  Key(SDLK_RETURN);
  ASSERT_TRUE(TickUntil(12));
  const std::u16string word = Oyun::sKelime;
  std::string typed;
  for (char16_t c : word) typed += Lower(c);
  Type(typed);
  ASSERT_TRUE(TickUntil(16));
  EXPECT_EQ(Oyun::iPuan, static_cast<int32_t>(word.size()) * 100) << platform::ToUtf8(word);

  // Next word: a click on the cell of the first letter, Backspace takes it back.
  ASSERT_TRUE(TickUntil(10));
  Key(SDLK_RETURN);
  ASSERT_TRUE(TickUntil(12));
  Ticks(2);
  const std::u16string next = Oyun::sKelime;
  int cell = -1;
  for (int i = 0; i < 18; ++i)
    if (driver.sahne().oyun->sPetek[static_cast<size_t>(i)] == next.substr(0, 1)) cell = i;
  ASSERT_GE(cell, 0);
  Click(CentreOf("cells/" + std::to_string(cell)));
  EXPECT_EQ(Oyun::sCevap[0], next.substr(0, 1));
  EXPECT_FALSE(Obj("cells/" + std::to_string(cell)).button->interactable);
  Ticks(3);
  Key(SDLK_BACKSPACE);
  EXPECT_EQ(Oyun::sCevap[0], u"");
  EXPECT_TRUE(Obj("cells/" + std::to_string(cell)).button->interactable);

  // A touch on the same cell writes it again.
  Ticks(2);
  Tap(CentreOf("cells/" + std::to_string(cell)));
  EXPECT_EQ(Oyun::sCevap[0], next.substr(0, 1));

  // Escape is the menu button, asked first: the game goes back to the menu.
  Key(SDLK_ESCAPE);
  EXPECT_EQ(Oyun::oyunDurumu, 12);
  Key(SDLK_ESCAPE);
  EXPECT_EQ(Oyun::oyunDurumu, 0);
  ASSERT_TRUE(TickUntil(1));
  EXPECT_TRUE(Obj("goMenu").ActiveInHierarchy());
}

TEST_F(DesktopTest, TheTopmostShapeDecidesWhereAClickGoes) {
  Run({"set-int destek 2", "start"});
  Ticks(5);
  const render::Point normal = CentreOf("NormalOyun");
  // The info panel lies over the menu: a click on it where the game button is below does not
  // start a game, and leaves the panel open.
  Click(CentreOf("BilgiButon"));
  Ticks(2);
  ASSERT_TRUE(Obj("goBilgiPanel").ActiveSelf());
  Click(normal);
  Ticks(2);
  EXPECT_EQ(Oyun::oyunDurumu, 1);
  EXPECT_TRUE(Obj("goBilgiPanel").ActiveSelf());
  Click(CentreOf("goBilgiPanel/Kapat"));
  Ticks(2);
  EXPECT_FALSE(Obj("goBilgiPanel").ActiveSelf());

  // Pressed on the button and let go elsewhere: no press.
  Click(normal, {normal.x, normal.y + 300});
  EXPECT_EQ(Oyun::oyunDurumu, 1);
  // A click on the label inside the button reaches the button.
  Click({normal.x + 40, normal.y - 10});
  EXPECT_EQ(Oyun::oyunDurumu, 2);
}

TEST_F(DesktopTest, ButtonsThatCannotBePressedTakeNoClickOrKey) {
  Run({"set-int destek 2", "start", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Ticks(2);
  // Thinking: the cells are shown but closed, the delete key is hidden.
  const std::u16string before = Oyun::sCevap[0];
  Click(CentreOf("cells/0"));
  Type("a");
  Ticks(10);
  Key(SDLK_BACKSPACE);
  EXPECT_EQ(Oyun::oyunDurumu, 10);
  EXPECT_EQ(Oyun::sCevap[0], before);
  // A letter no open cell shows is dropped, and the next one is not held up by it.
  Key(SDLK_RETURN);
  ASSERT_TRUE(TickUntil(12));
  Ticks(2);
  char16_t absent = u'Q';
  const std::u16string first = Oyun::sKelime.substr(0, 1);
  Type(platform::ToUtf8(std::u16string(1, absent)) + Lower(first[0]));
  Ticks(1);
  EXPECT_EQ(Oyun::sCevap[0], first);
}

TEST_F(DesktopTest, AnOverlayTakesEveryTapUntilItsCloseButtonWorks) {
  Run({"set-int destek 2", "start"});
  Ticks(2);
  int closed = 0;
  platform::Overlay ad;
  ad.kind = platform::Overlay::Kind::Rewarded;
  ad.title = u"Ödüllü reklam";
  ad.lines = {u"İzlediğin için teşekkürler."};
  ad.closableAt = driver.engine().GetClock().RealTime() + 2;
  ad.onClose = [&closed] { ++closed; };
  driver.engine().overlays().Push(ad);
  Draw();
  // The game's buttons under it take nothing; its close button does nothing yet.
  Click({270, 430});
  EXPECT_EQ(Oyun::oyunDurumu, 1);
  Key(SDLK_ESCAPE);
  const render::Point close{270, 480 + 300 - 60};  // the close button of an ad's 600-unit card
  Click(close);
  EXPECT_EQ(closed, 0);
  driver.engine().GetClock().AdvanceReal(2.5);
  Draw();
  Click(close);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(driver.engine().overlays().Top(), nullptr);

  // Escape closes an overlay whose close button works.
  platform::Overlay notice;
  notice.title = u"Rekorun tabloya yazıldı";
  notice.onClose = [&closed] { ++closed; };
  driver.engine().overlays().Push(notice);
  Draw();
  Key(SDLK_ESCAPE);
  EXPECT_EQ(closed, 2);
}
#endif

#ifdef DORVANTI_DESKTOP_APP
// What is redrawn part by part, frame after frame, must look like the picture drawn whole.
TEST_F(DesktopTest, PartialRedrawsAddUpToTheWholePicture) {
  desktop::App whole(driver.engine(), TestFonts());
  whole.Resize(kWidth, kHeight);
  SDL_Surface* full =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  auto compare = [&](const char* when) {
    // The keyboard's aids follow the last picture: a first drawing brings it up to date.
    whole.DrawKeyboardOf(app);
    whole.Draw(full);
    whole.Invalidate();
    whole.Draw(full);
    const auto* a = static_cast<const uint32_t*>(surface->pixels);
    const auto* b = static_cast<const uint32_t*>(full->pixels);
    int worst = 0;
    for (int i = 0; i < kWidth * kHeight; ++i)
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 255) -
                                         static_cast<int>((b[i] >> shift) & 255)));
    // Edges cut at a box's side may round one step differently.
    EXPECT_LE(worst, 2) << when;
  };
  Run({"seed 3", "set-int destek 2", "start"});
  Ticks(40);
  compare("menu");
  Run({"press @OyunaBasla"});
  Ticks(60);
  compare("sliding in");
  ASSERT_TRUE(TickUntil(10));
  Run({"press @DurButon"});
  Ticks(30);
  Type(platform::ToUtf8(Oyun::sKelime.substr(0, 2)));
  Ticks(20);
  compare("answering");
  Run({"press goOyun_Ust/MenuButon"});
  Ticks(50);
  compare("back to the menu");
  SDL_FreeSurface(full);
}
#endif

#ifdef DORVANTI_DESKTOP_APP
// A window can change size where a phone's screen cannot: every new size is fitted again; a
// minimised window (height 0) keeps the fit it had.
TEST_F(DesktopTest, AResizedWindowIsFittedAgainAndAMinimisedOneKeepsItsFit) {
  Run({"start"});
  auto viewport = [&] { return Obj("Main Camera").camera->viewport; };
  app.Resize(1080, 960);
  EXPECT_NEAR(viewport().width, 0.5f, 1e-5f);
  EXPECT_NEAR(viewport().x, 0.25f, 1e-5f);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 540;
  e.window.data2 = 1200;
  Send(e);
  EXPECT_NEAR(viewport().y, 0.1f, 1e-5f);
  EXPECT_NEAR(viewport().height, 0.8f, 1e-5f);
  e.window.data1 = 540;
  e.window.data2 = 0;
  Send(e);
  EXPECT_NEAR(viewport().height, 0.8f, 1e-5f);
  EXPECT_EQ(app.Height(), 1200);
}
#endif
