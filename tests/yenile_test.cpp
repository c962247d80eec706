// Joker production, the countdown, the board refresh's button offering and the cursor.
#include <unistd.h>

#include "game/kayit.h"
#include "oyun_fixture.h"

using kayit::M;

class YenileTest : public OyunTest {
 protected:
  // The small table has to replace the question table before a test issues its start step, so that
  // the game runs on it from the beginning.
  void SetUp() override { Soru::TestTablosu(KucukBanka()); }
};

// The text is 2400 s minus the counter, as minutes and seconds: 1801 leaves 599 s, or 09:59, and
// 2339 leaves 61 s, or 01:01. Being offline keeps the counter from moving on its own.
TEST_F(YenileTest, CountdownTexts) {
  Run({"online 0", "start"});
  struct Case {
    float uret;
    const char* text;
  };
  for (Case c : {Case{0, "40:00"}, Case{1, "39:59"}, Case{1801, "09:59"}, Case{2339, "01:01"},
                 Case{2400, "00:00"}}) {
    Oyun::fYardimUret = c.uret;
    Run({"tick 50"});  // one once-per-second pass
    // Set again so that the text checked comes from a pass that began with exactly this value.
    Oyun::fYardimUret = c.uret;
    Run({"tick 50"});
    EXPECT_EQ(U8(label("txMenuYardimSure")), c.text) << c.uret;
  }
}

TEST_F(YenileTest, OnlineTimeAwardsOneJokerPairAtTwentyFourHundredSeconds) {
  Run({"start"});
  ASSERT_EQ(Oyun::fYardimUret, 1.0f);
  // Keep production alive past the idle limit: the menu would stop it after 2500 s.
  int awards = 0;
  int saves = 0;
  int lastSaved = prefs().GetInt("fYU", 0);
  int32_t lastYardim = Oyun::iYardim;
  driver.afterTick = [&] {
    // Runs after each tick, so the idle time never builds up to the limit.
    Oyun::fSayac = 0;
    if (Oyun::iYardim != lastYardim) ++awards;
    lastYardim = Oyun::iYardim;
    int now = prefs().GetInt("fYU", 0);
    if (now != lastSaved) {
      // Progress is stored in whole tens of seconds, scaled by M, so a stored value that is not a
      // multiple of 10 * M is wrong.
      EXPECT_EQ(now % (10 * M), 0) << now;
      ++saves;
      lastSaved = now;
    }
  };
  // At 0.02 s a tick the limit is 2600 s, which leaves some 200 s of slack beyond the expected
  // award.
  TickUntil([] { return Oyun::iYardim == 2; }, 130000);
  const double at = engine().GetClock().Time();
  EXPECT_EQ(Oyun::iDegistir, 2);
  EXPECT_EQ(prefs().GetInt("yarS", 0), 2 * M);
  EXPECT_EQ(prefs().GetInt("degS", 0), 2 * M);
  EXPECT_LT(Oyun::fYardimUret, 1.0f);
  // The default of -1 tells a stored 0 from a missing key: the award must write the restarted
  // counter, or a restart would bring the old progress back.
  EXPECT_EQ(prefs().GetInt("fYU", -1), 0);
  // 2400 s in steps of ten make about 240 saves; the bound leaves room.
  EXPECT_GE(saves, 200);
  // The award comes at the first once-per-second check past 2400 s of gathered time; the
  // counter started at 1 s and its float steps run a little fast.
  EXPECT_NEAR(at, 2399.0, 3.0) << at;
  Run({"tick 500"});  // ten seconds more: still the one award
  EXPECT_EQ(awards, 1);
  EXPECT_EQ(Oyun::iYardim, 2);
}

// Help is full at 99 and stays there, while swap goes from 5 to 6. The counter starts at 2399 and
// 150 ticks are 3 s, enough to pass 2400 and begin again near 0.
TEST_F(YenileTest, AwardWithHelpAtNinetyNineStillRestartsTheCounter) {
  Run({"set-int yarS " + std::to_string(99 * M), "set-int degS " + std::to_string(5 * M),
       "set-int fYU " + std::to_string(2399 * M), "start"});
  Run({"tick 150"});
  EXPECT_EQ(Oyun::iYardim, 99);
  EXPECT_EQ(Oyun::iDegistir, 6);
  EXPECT_LT(Oyun::fYardimUret, 2.0f);
}

TEST_F(YenileTest, RestartResumesFromTheLastStoredTenSeconds) {
  // The process id keeps test runs going on at the same time from sharing one store, and removing
  // the file beforehand clears what an earlier run left.
  const std::string path =
      ::testing::TempDir() + "/uretim-" + std::to_string(::getpid()) + ".sqlite";
  std::remove(path.c_str());
  {
    // The inner block destroys the first driver before the second opens the same path, as closing
    // and reopening the game would.
    Driver first(out, err);
    first.device().logToStderr = false;
    ASSERT_TRUE(first.Step("store " + path, 1));
    ASSERT_TRUE(first.Step("set-int fYU " + std::to_string(1200 * M), 2));
    ASSERT_TRUE(first.Step("start", 3));
    while (Oyun::fYardimUret < 1234.5f) first.engine().StepHeadless();
  }
  Driver second(out, err);
  second.device().logToStderr = false;
  ASSERT_TRUE(second.Step("store " + path, 1));
  ASSERT_TRUE(second.Step("start", 2));
  // The first run stopped just past 1234.5, between two saves, so the last stored value is 1230
  // and the seconds since then are lost.
  EXPECT_EQ(Oyun::fYardimUret, 1230.0f);
  ASSERT_TRUE(second.Step("tick 60", 3));
  // 60 ticks are 1.2 s, which brings the counter to about 1231; 2400 - 1231 = 1169 s, shown as
  // 19:29.
  EXPECT_EQ(second.sahne().oyun->txMenuYardimSure->text, u"19:29");
}

TEST_F(YenileTest, OfflineProductionStopsAndTheIndicatorsSaySo) {
  Run({"online 0", "start", "tick 60"});
  EXPECT_EQ(Oyun::fYardimUret, 1.0f);
  EXPECT_EQ(label("txInternet"), u"İNTERNET\nYOK");
  EXPECT_EQ(label("txUretim"), u"ÜRETİM\nDURDU");
  // The angle is noted before play starts. It has to be the same after more than three seconds
  // offline, and once online again the two wheels turn in opposite directions.
  const float wheel = obj("goCarkB").rotationZ;
  Run({"press @OyunaBasla", "tick 100", "press @DurButon", "tick 60"});
  EXPECT_EQ(label("txYardimSure"), u"DURDU");
  EXPECT_EQ(obj("goCarkB").rotationZ, wheel);
  Run({"online 1", "tick 60"});
  EXPECT_GT(obj("goCarkB").rotationZ, wheel);
  EXPECT_LT(obj("goCarkK").rotationZ, 0.0f);
  EXPECT_NE(label("txYardimSure"), u"DURDU");
}

TEST_F(YenileTest, MenuPanelsRotateEveryTwentyFourSeconds) {
  Run({"start"});
  // Joins the names of the active panels, so two panels showing at once give a string that matches
  // no single name.
  auto shown = [&] {
    std::string s;
    for (const char* n : {"goRekST", "goRekSB", "goRekDK", "goRekBB"})
      if (obj(n).ActiveSelf()) s += n;
    return s;
  };
  // Half a second either side of each change at 7, 14, 21 and 24 s.
  const struct {
    int tick;
    const char* panel;
  } at[] = {{100, "goRekST"},  {325, "goRekST"},  {375, "goRekSB"},  {675, "goRekSB"},
            {725, "goRekDK"},  {1025, "goRekDK"}, {1075, "goRekBB"}, {1175, "goRekBB"},
            {1225, "goRekST"}, {1275, "goRekST"}};
  // The table holds ticks since the start, so a step runs just the difference: from 325 (6.5 s) to
  // 375 (7.5 s) is 50 ticks across the change at 7 s.
  int now = 0;
  for (auto& a : at) {
    Run({"tick " + std::to_string(a.tick - now)});
    now = a.tick;
    EXPECT_EQ(shown(), a.panel) << a.tick * 0.02 << " s";
  }
}

TEST_F(YenileTest, ButtonOfferingFollowsTheState) {
  // A help stock of 2 against a swap stock of 0 shows a stocked joker next to an empty one in the
  // same states.
  Run({"set-int yarS " + std::to_string(2 * M), "set-int degS 0"});
  StartGame();
  Run({"tick 5"});
  auto on = [&](const char* n) { return obj(n).button->interactable; };
  auto seen = [&](const char* n) { return obj(n).ActiveSelf(); };
  // Thinking.
  EXPECT_TRUE(on("goHarfAl"));
  EXPECT_TRUE(seen("goHarfAl"));
  EXPECT_TRUE(on("goPas"));
  EXPECT_TRUE(on("goDur"));
  EXPECT_FALSE(on("goDegistir"));  // empty stock: shown, not usable
  EXPECT_TRUE(seen("goDegistir"));
  EXPECT_FALSE(seen("goBedavaDegistir"));  // no rewarded ad ready
  EXPECT_TRUE(on("goYardim"));
  EXPECT_FALSE(seen("goSil"));
  // Answering: the delete key replaces the hint button.
  Run({"press @DurButon", "tick 5"});
  EXPECT_FALSE(seen("goHarfAl"));
  EXPECT_TRUE(seen("goSil"));
  EXPECT_TRUE(on("goSil"));
  EXPECT_TRUE(on("goPas"));
  EXPECT_FALSE(on("goDur"));
  EXPECT_TRUE(on("goYardim"));
  // Word result: nothing is offered.
  Run({"press @PasButon", "tick 5"});
  for (const char* n : {"goHarfAl", "goPas", "goDur", "goDegistir", "goYardim"})
    EXPECT_FALSE(on(n)) << n;
  EXPECT_TRUE(seen("goHarfAl"));
  // Buttons grow while offered and shrink while not.
  Run({"tick 60"});
  // A button not on offer settles at a scale of 0.9 and an offered one at 1.1; 60 ticks are enough
  // to get there either way.
  EXPECT_NEAR(obj("goDur").localScale.x, 0.9f, 0.01f);
  ASSERT_TRUE(UntilState(10));
  Run({"tick 60"});
  EXPECT_NEAR(obj("goDur").localScale.x, 1.1f, 0.01f);
  EXPECT_NEAR(obj("goDur").localScale.z, 1.1f, 0.01f);
}

TEST_F(YenileTest, IdleBoardRefreshLeavesEverythingAsItWas) {
  StartGame();
  // The board is redrawn while this counter is above 0, so it has to run out before idleness can
  // be tested.
  ASSERT_TRUE(TickUntil([] { return Oyun::petekGuncelleSay == 0; }, 400));
  const std::u16string letter = label("cells/0/harf");
  // Changes the data behind the label's back. The old letter must stay until the hint press sets
  // off a refresh, and one tick after it the Q appears.
  oyun().sPetek[0] = u"Q";
  const float scale = obj("goDur").localScale.x;
  Run({"tick 10"});
  EXPECT_EQ(label("cells/0/harf"), letter);
  EXPECT_EQ(obj("goDur").localScale.x, scale);
  Run({"press @HarfAlButon", "tick 1"});
  EXPECT_EQ(label("cells/0/harf"), u"Q");
}

TEST_F(YenileTest, SlotsFlickerThroughBoardLettersUntilGrown) {
  StartGame();
  // Right after the draw the slots are small and show board letters, then their own.
  oyun().KelimeYenile();
  Run({"tick 1"});
  const std::u16string shown = label("slots/0/harf");
  bool onBoard = false;
  // Which board letter a slot borrows is not fixed, so the check accepts a match with any of them.
  for (auto& c : oyun().sPetek) onBoard = onBoard || c == shown;
  EXPECT_TRUE(onBoard);
  // After 120 ticks the slots are grown and show their own content, which is empty here. The word
  // has four letters, so slot 3 is the last active one.
  Run({"tick 120"});
  EXPECT_EQ(label("slots/0/harf"), u"");
  EXPECT_TRUE(obj("slots/3").ActiveSelf());
  EXPECT_FALSE(obj("slots/4").ActiveSelf());
}

TEST_F(YenileTest, CursorHidesOnColouredSlotsAndPastTheLastSlot) {
  StartGame();
  EXPECT_FALSE(obj("goImlec").ActiveSelf());  // thinking
  Run({"press @DurButon", "tick 3"});
  EXPECT_TRUE(obj("goImlec").ActiveSelf());
  obj("slots/0").image->color = renk::kKirmizi;
  Run({"tick 1"});
  EXPECT_FALSE(obj("goImlec").ActiveSelf());
  // The plain colour is restored first, so that the cursor position alone can hide the cursor in
  // the next check. Position 10 lies one past the last slot, 9.
  obj("slots/0").image->color = renk::kDuz;
  Oyun::seciliHarf = 10;
  Run({"tick 1"});
  EXPECT_FALSE(obj("goImlec").ActiveSelf());
}
