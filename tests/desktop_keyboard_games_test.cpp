// Whole games, jokers and panels by keyboard alone, with no pointer at all, through the app's
// real input path (SDL key and text events).
#ifdef DORVANTI_DESKTOP_APP
#include "desktop_keyboard_fixture.h"

// Waits for the next question (10) or the game's end (21).
int32_t NextQuestion(KeyboardTest& t) {
  for (int i = 0; i < 20000; ++i) {
    if (Oyun::oyunDurumu == 10 || Oyun::oyunDurumu == 21) break;
    t.Run({"tick"});
  }
  t.Run({"tick 2"});
  return Oyun::oyunDurumu;
}

TEST_F(KeyboardTest, ANormalGameEveryJokerAndEveryPanelByKeyboardAlone) {
  Run({"seed 7", "set-int destek 2", "start", "tick 40"});
  // The info panel, its switches and back.
  Press(SDLK_F1);
  ASSERT_TRUE(Shown("goBilgiPanel"));
  ASSERT_TRUE(TabTo("YuksekKontrast"));
  Press(SDLK_RETURN);
  EXPECT_TRUE(app.picture().assist().highContrast || (Draw(), app.picture().assist().highContrast));
  Press(SDLK_RETURN);
  Press(SDLK_ESCAPE);
  EXPECT_FALSE(Shown("goBilgiPanel"));
  // The leaderboard.
  Text("l");
  EXPECT_NE(Output("scores").find("\"boardScreens\":1"), std::string::npos);
  // Share.
  Text("p");
  Ticks(100);
  EXPECT_NE(Output("bridge").find("SEND"), std::string::npos);

  Press(SDLK_1);
  int questions = 0, right = 0;
  while (NextQuestion(*this) == 10) {
    ++questions;
    const int32_t before = Oyun::iPuan;
    if (questions == 1) {
      Press(SDLK_F1);  // a letter
      Press(SDLK_F2);  // the help joker
      EXPECT_EQ(Oyun::iYardim, 0);
    } else if (questions == 2) {
      Press(SDLK_F3);  // the swap joker
      ASSERT_EQ(NextQuestion(*this), 10);
    } else if (questions == 3) {
      Press(SDLK_F4);  // pass
      EXPECT_EQ(Oyun::oyunDurumu, 16);
      continue;
    }
    Press(SDLK_RETURN);
    for (int i = 0; i < 100 && Oyun::oyunDurumu != 12; ++i) Run({"tick"});
    Run({"tick 2"});
    TypeAnswer();
    ASSERT_TRUE(TickUntil(16)) << questions;
    right += Oyun::iPuan > before;
  }
  EXPECT_EQ(Oyun::oyunDurumu, 21);
  EXPECT_EQ(questions, 14) << "a swapped word stands in for its question";
  EXPECT_EQ(right, 13);
  Press(SDLK_ESCAPE);
  ASSERT_TRUE(TickUntil(1));
}

// After HARF AL the cursor has already passed the hinted slot; a player who types the whole word,
// the hinted letter included, must still get the word right, and one who types only the missing
// letters too, unless the word reads both ways (then the whole word wins).
TEST_F(KeyboardTest, TypingTheWholeWordOverAHintedLetter) {
  Run({"seed 11", "set-int destek 2", "start", "tick 40"});
  bool first = false, middle = false, last = false, elsewhere = false, missingOnly = false;
  for (int game = 0; game < 4 && !(first && middle && last && elsewhere && missingOnly); ++game) {
    Press(SDLK_1);
    int question = 0;
    while (NextQuestion(*this) == 10) {
      ++question;
      const std::u16string word = Oyun::sKelime;
      const size_t L = word.size();
      const int32_t before = Oyun::iPuan;
      Press(SDLK_F1);
      size_t hint = L;
      for (size_t i = 0; i < L; ++i)
        if (!Oyun::sCevap[i].empty() && Oyun::iCevapVerenPetek[i] < 0) hint = i;
      ASSERT_LT(hint, L) << "the letter hint wrote no slot";
      Press(SDLK_RETURN);
      for (int i = 0; i < 100 && Oyun::oyunDurumu != 12; ++i) Run({"tick"});
      Run({"tick 2"});
      // Every other question, the missing letters alone, where they read only one way.
      const bool whole = question % 2 == 1 || hint + 1 >= L || word[hint + 1] == word[hint];
      std::string text;
      for (size_t i = 0; i < L; ++i)
        if (whole || i != hint) text += Typed(word[i]);
      Text(text);
      ASSERT_TRUE(TickUntil(16));
      EXPECT_EQ(Oyun::iPuan - before, static_cast<int32_t>(L) * 100 - 100)
          << platform::ToUtf8(word) << ", hinted slot " << hint << (whole ? ", typed whole" : "");
      if (!whole) {
        missingOnly = true;
        continue;
      }
      first = first || hint == 0;
      last = last || hint == L - 1;
      middle = middle || (hint > 0 && hint < L - 1);
      elsewhere = elsewhere || word.find(word[hint]) != hint || word.rfind(word[hint]) != hint;
    }
    ASSERT_EQ(Oyun::oyunDurumu, 21);
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(TickUntil(1));
    Run({"tick 40"});
  }
  EXPECT_TRUE(first && middle && last && elsewhere && missingOnly)
      << first << middle << last << elsewhere << missingOnly;
}

TEST_F(KeyboardTest, AFastGameStartedByTabAndLeftByEscEsc) {
  Run({"seed 9", "set-int destek 2", "start", "tick 40"});
  // Nobody has beaten the starting records yet: the menu calls them targets.
  for (auto [target, record, text] :
       {std::tuple{"hedefNormal", "tmNormalRekor", u"HEDEF 2000 · 2:00"},
        std::tuple{"hedefHizli", "tmHizliRekor", u"HEDEF 1000 · 1:00"}}) {
    EXPECT_TRUE(Shown(std::string("goMenu/rekorlar/") + target));
    EXPECT_FALSE(Shown(std::string("goMenu/rekorlar/") + record));
    EXPECT_EQ(Obj(std::string("goMenu/rekorlar/") + target).FindLabel()->text, text);
  }
  ASSERT_TRUE(TabTo("HizliOyun"));
  Press(SDLK_RETURN);
  EXPECT_EQ(Oyun::harfArti, 1.0f);
  int questions = 0, score = 0;
  while (NextQuestion(*this) == 10) {
    ++questions;
    score += static_cast<int>(Oyun::sKelime.size()) * 100;
    Press(SDLK_RETURN);
    for (int i = 0; i < 100 && Oyun::oyunDurumu != 12; ++i) Run({"tick"});
    Run({"tick 2"});
    TypeAnswer();
    ASSERT_TRUE(TickUntil(16));
  }
  EXPECT_EQ(questions, 7);
  EXPECT_EQ(Oyun::iPuan, score);
  // Again from the game-over panel, by Tab, then away in the middle.
  ASSERT_TRUE(TabTo("TekrarOyna"));
  Press(SDLK_SPACE);
  ASSERT_EQ(NextQuestion(*this), 10);
  EXPECT_EQ(Oyun::harfArti, 1.0f);
  Press(SDLK_ESCAPE);
  Press(SDLK_ESCAPE);
  ASSERT_TRUE(TickUntil(1));
  // The fast game's record is the player's now; the normal one is still a target.
  EXPECT_TRUE(Shown("goMenu/rekorlar/tmHizliRekor"));
  EXPECT_FALSE(Shown("goMenu/rekorlar/hedefHizli"));
  EXPECT_TRUE(Shown("goMenu/rekorlar/hedefNormal"));
}

TEST_F(KeyboardTest, TheFreeSwapAdAndTheSupportPanelByKeyboard) {
  Run({"seed 5", "set-int destek 0", "set-int degS 0", "start", "tick 40", "ad-deliver rewarded"});
  Press(SDLK_1);
  ASSERT_EQ(NextQuestion(*this), 10);
  ASSERT_TRUE(Shown("goBedavaDegistir"));
  const std::u16string word = Oyun::sKelime;
  Press(SDLK_F3);  // no swap joker left: the free one, through a rewarded ad
  ASSERT_NE(Top(), nullptr);
  Press(SDLK_RETURN);  // the ring is not shown: Enter is nothing to an ad
  ASSERT_NE(Top(), nullptr);
  Run({"ad-reward"});
  Press(SDLK_TAB);
  Draw();
  EXPECT_TRUE(app.picture().assist().focusOnOverlayClose);
  Press(SDLK_RETURN);
  EXPECT_EQ(Top(), nullptr);
  ASSERT_EQ(NextQuestion(*this), 10);
  EXPECT_NE(Oyun::sKelime, word);

  // A record game: the support panel comes over the game-over panel when the player leaves it;
  // Esc answers "later", and the next Esc leaves.
  while (Oyun::oyunDurumu == 10) {
    Press(SDLK_RETURN);
    for (int i = 0; i < 100 && Oyun::oyunDurumu != 12; ++i) Run({"tick"});
    Run({"tick 2"});
    TypeAnswer();
    ASSERT_TRUE(TickUntil(16));
    NextQuestion(*this);
  }
  ASSERT_EQ(Oyun::oyunDurumu, 21);
  Press(SDLK_ESCAPE);
  ASSERT_TRUE(Shown("goDestek"));
  EXPECT_EQ(Order(), (std::vector<std::string>{"DestekOl", "SonraHatirlat", "DestekOlma"}));
  Press(SDLK_ESCAPE);
  EXPECT_FALSE(Shown("goDestek"));
  EXPECT_EQ(driver.engine().prefs().GetInt("destek", -1), 1) << "answered \"sonra hatırlat\"";
  Press(SDLK_ESCAPE);
  EXPECT_EQ(Oyun::oyunDurumu, 23);
}

#endif
