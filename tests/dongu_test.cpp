// Whole questions and games on the tick: clocks, needle, checking, scoring, results, slides.
#include "game/kayit.h"
#include "oyun_fixture.h"

// The fixture swaps in a small question bank and takes the device offline. Each test then drives
// the game with script steps or by setting Oyun's static fields, and runs on to the tick it wants
// to look at. A tick is 0.02 s, so 50 of them make a second.
class DonguTest : public OyunTest {
 protected:
  void SetUp() override {
    Soru::TestTablosu(KucukBanka());
    driver.device().online = false;  // no support offer, no production unless a test wants it
  }
  // Stored counter that the tests compare before and after a step: a rise of one stands for one
  // interstitial request. It reads 0 while nothing is stored.
  int kogad() { return prefs().GetInt("kogad", 0); }
};

TEST_F(DonguTest, NormalGamePlaysFourteenWordsAndFastGameSeven) {
  // A word is worth 100 points a letter. Two words of each length from 4 to 10 give 2 * 49 * 100 =
  // 9800; the fast game has one of each length, so 4900.
  Run({"start", "play perfect normal 1", "play perfect fast 1"});
  EXPECT_EQ(out.str(),
            "{\"mode\": \"normal\", \"lengths\": [4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10], "
            "\"score\": 9800, \"timeLeft\": 300, \"record\": true, \"end\": \"over\"}\n"
            "{\"mode\": \"fast\", \"lengths\": [4, 5, 6, 7, 8, 9, 10], \"score\": 4900, "
            "\"timeLeft\": 150, \"record\": true, \"end\": \"over\"}\n");
}

TEST_F(DonguTest, MidGameInterstitialRequestAtSevenAndAHalfInNormalModeOnly) {
  StartGame();
  // Only the ticks where a finished word grows the length count; starts and ends of games
  // make requests of their own.
  int before = kogad();
  int asked = 0;
  float last = Oyun::fHarfSay;
  // The hook compares each tick with the one before. The length count starts at 4 and grows by 0.5
  // a word in the normal game, so 7.5 is reached when the seventh word, the first of seven
  // letters, is finished.
  driver.afterTick = [&] {
    if (Oyun::fHarfSay > last && kogad() != before) {
      asked++;
      EXPECT_EQ(Oyun::fHarfSay, 7.5f);
    }
    // Both are rolled forward on each tick, counted or not, so a request made at a start or an end
    // is not taken for one made with a later word.
    before = kogad();
    last = Oyun::fHarfSay;
  };
  Run({"play perfect normal 1"});
  EXPECT_EQ(asked, 1);
  asked = 0;
  Run({"play perfect fast 1"});
  EXPECT_EQ(asked, 0);
}

TEST_F(DonguTest, SlidesBringPanelsToRestAndBack) {
  Run({"start", "press @OyunaBasla"});
  ASSERT_TRUE(UntilState(10));
  EXPECT_FALSE(obj("goMenu").ActiveSelf());
  EXPECT_TRUE(obj("goOyun").ActiveSelf());
  EXPECT_NEAR(obj("goOyun_Ust").localPosition.y, -51.2f, 0.2f);
  EXPECT_NEAR(obj("goOyun_Alt").localPosition.y, -555.5f, 0.5f);
  Run({"press goOyun_Ust/MenuButon"});
  EXPECT_EQ(Oyun::oyunDurumu, 0);
  EXPECT_EQ(oyun().asMuzik->volume, 0.6f);
  // Read after the press, so the rise by one below has to come from the slide back to the menu and
  // not from the tap itself.
  int before = kogad();
  ASSERT_TRUE(UntilState(1));
  EXPECT_EQ(kogad(), before + 1);
  EXPECT_TRUE(obj("goMenu").ActiveSelf());
  EXPECT_FALSE(obj("goOyun").ActiveSelf());
  EXPECT_NEAR(obj("goMenu").localPosition.x, 4.5f, 0.5f);
  EXPECT_EQ(Oyun::fSayac, 0.0f);
}

TEST_F(DonguTest, ClockRunningOutEndsTheGameAndShowsZero) {
  StartGame();
  // The clock goes 0.03, 0.01, -0.01 in two ticks. The game is then still in state 10 with the
  // time below zero, and the label must show 0:00 all the same; state 20 follows one tick later.
  Oyun::fSure = 0.03f;
  Run({"tick 2"});
  EXPECT_EQ(Oyun::oyunDurumu, 10);
  EXPECT_LT(Oyun::fSure, 0.0f);
  EXPECT_EQ(label("txGeriSay"), u"0:00");
  Run({"tick 1"});
  EXPECT_EQ(Oyun::oyunDurumu, 20);
  EXPECT_TRUE(oyun().asSureBitti->IsPlaying());
  ASSERT_TRUE(UntilState(21));
  EXPECT_EQ(label("tmObSure"), u"0:00");
  EXPECT_EQ(label("tmObRekorSure"), u"2000\n2:00");
}

TEST_F(DonguTest, WarningSoundInTheLastTenSeconds) {
  StartGame();
  // 10.03 goes to 10.01 on the first tick and to 9.99 on the second, so the sound has to start on
  // the tick that crosses ten.
  Oyun::fSure = 10.03f;
  Run({"tick 1"});
  EXPECT_FALSE(oyun().asTahmin->IsPlaying());
  Run({"tick 1"});
  EXPECT_TRUE(oyun().asTahmin->IsPlaying());
}

TEST_F(DonguTest, NeedleOutOnASixLetterWordCostsItsWorth) {
  StartGame();
  Oyun::fHarfSay = 6;
  oyun().KelimeYenile();
  // Six letters are worth 600, so the loss leaves 1000 - 600 = 400.
  Oyun::iPuan = 1000;
  Run({"press @DurButon"});
  ASSERT_TRUE(UntilState(12));
  // A full needle lasts L + 30 seconds of answering.
  ASSERT_TRUE(UntilState(16, 40 * 50));
  EXPECT_EQ(Oyun::iPuan, 400);
  EXPECT_EQ(Oyun::iKelimePuan, -600);
  EXPECT_EQ(label("txPuan"), u"400");
  EXPECT_FALSE(oyun().asTahmin->IsPlaying());
  // The result panel is filled on the tick after state 16 begins, so its label is read one tick
  // later than the score. flipY is set for a loss and for zero, and clear for a gain.
  Run({"tick 1"});
  EXPECT_EQ(label("goBegeni/puan"), u"-600 Puan");
  EXPECT_TRUE(obj("goBegeni").sprite->flipY);
  EXPECT_TRUE(oyun().asPas->IsPlaying());
  EXPECT_EQ(label("txAciklama"), u"");
}

TEST_F(DonguTest, NeedleDrainsOverLengthPlusThirtySeconds) {
  StartGame();
  Run({"press @DurButon"});
  ASSERT_TRUE(UntilState(12));
  int ticks = 0;
  // The comma lets the condition count its own calls. Four letters give 4 + 30 = 34 s, or 1700
  // ticks, well inside the limit of 3000.
  ASSERT_TRUE(TickUntil([&] { return ++ticks, Oyun::ibreSay <= 0; }, 3000));
  EXPECT_NEAR(ticks * 0.02, 34.0, 0.1);  // 4 letters
  // The needle stops shrinking at -3: answering ends at -2, checking goes on below it.
  ASSERT_TRUE(UntilState(16));
  EXPECT_GT(Oyun::ibreSay, -3.1f);
  ASSERT_TRUE(UntilState(10));
  StopAndType(Oyun::sKelime);
  ASSERT_EQ(Oyun::oyunDurumu, 13);
  // Set just above the stop while the slots are being checked. The drain is 0.02 * 37.6 / 34,
  // about 0.022 a tick, so -3 is passed on the third tick, by less than one such step. Without the
  // stop, some 45 ticks of checking would take the needle to about -3.9.
  Oyun::ibreSay = -2.95f;
  ASSERT_TRUE(UntilState(14, 60));
  EXPECT_LE(Oyun::ibreSay, -3.0f);
  EXPECT_GT(Oyun::ibreSay, -3.0f - 0.02f * 37.6f / 34);
}

TEST_F(DonguTest, PassWhileThinkingScoresNothingAndWhileAnsweringCostsTheWorth) {
  StartGame();
  Oyun::iPuan = 300;
  Run({"press @PasButon"});
  EXPECT_EQ(Oyun::oyunDurumu, 16);
  EXPECT_EQ(Oyun::iPuan, 300);
  EXPECT_EQ(Oyun::iKelimePuan, 0);
  Run({"tick 1"});
  EXPECT_EQ(label("goBegeni/puan"), u"+0 Puan");
  EXPECT_TRUE(obj("goBegeni").sprite->flipY);
  EXPECT_TRUE(oyun().asPas->IsPlaying());
  ASSERT_TRUE(UntilState(10));
  // The result stands about three seconds; the second four-letter word follows.
  EXPECT_EQ(Oyun::fHarfSay, 4.5f);
  Run({"press @DurButon"});
  ASSERT_TRUE(UntilState(12));
  Run({"press @PasButon"});
  // The score is not held at zero: 300 - 400 = -100.
  EXPECT_EQ(Oyun::iPuan, -100);
  EXPECT_EQ(Oyun::iKelimePuan, -400);
}

TEST_F(DonguTest, ResultStaysAboutThreeSeconds) {
  StartGame();
  Run({"press @PasButon"});
  int ticks = 0;
  // The || skips the increment once state 9 is reached, so only the ticks spent before it are
  // counted.
  ASSERT_TRUE(TickUntil([&] { return Oyun::oyunDurumu == 9 || (++ticks, false); }, 400));
  EXPECT_NEAR(ticks * 0.02, 3.0, 0.1);
}

TEST_F(DonguTest, WordFinishedByHintsAloneScoresZeroWithoutChecking) {
  StartGame();
  // The word has four letters and each hint fills one slot. Three hints leave the game in state
  // 10; the fourth completes the word and goes straight to 14, past the checking state 13.
  for (int i = 0; i < 3; ++i) {
    Run({"press @HarfAlButon"});
    EXPECT_EQ(Oyun::oyunDurumu, 10);
  }
  Run({"press @HarfAlButon"});
  EXPECT_EQ(Oyun::oyunDurumu, 14);
  EXPECT_EQ(Oyun::iKelimePuan, 0);
  ASSERT_TRUE(UntilState(16));
  EXPECT_EQ(Oyun::iPuan, 0);
  Run({"tick 1"});
  EXPECT_EQ(label("goBegeni/puan"), u"+0 Puan");
  EXPECT_TRUE(obj("goBegeni").sprite->flipY);
}

TEST_F(DonguTest, RightAnswerIsCheckedSlotBySlotAndScored) {
  StartGame();
  const std::u16string word = Oyun::sKelime;
  StopAndType(word);
  EXPECT_EQ(Oyun::oyunDurumu, 13);
  // One slot every 0.2 s: four slots take about 0.8 s, then the word joins and is right.
  EXPECT_NEAR(SecondsUntilState(14, 60), 0.9, 0.05);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(renk::Eslesir(colour("slots/" + std::to_string(i)), renk::kYesil));
  EXPECT_TRUE(oyun().asDogru->IsPlaying());
  EXPECT_NEAR(SecondsUntilState(16, 60), 1.0, 0.03);  // the right pause
  EXPECT_EQ(Oyun::iPuan, 400);
  Run({"tick 1"});
  EXPECT_EQ(label("goBegeni/puan"), u"+400 Puan");
  EXPECT_FALSE(obj("goBegeni").sprite->flipY);
}

TEST_F(DonguTest, HintedSlotIsPassedOverWithoutPauseOrNeedleCost) {
  StartGame();
  const std::u16string word = Oyun::sKelime;
  // Hint until slot 2 is given, then type the rest.
  while (Oyun::sCevap[2].empty()) {
    // The test cannot choose which slot a hint fills. Emptying the other three before each press
    // keeps hints from filling the whole word, which would end it without the checking this test
    // needs.
    Oyun::sCevap[0] = Oyun::sCevap[1] = Oyun::sCevap[3] = u"";
    for (int i : {0, 1, 3}) obj("slots/" + std::to_string(i)).image->color = renk::kDuz;
    Run({"press @HarfAlButon"});
  }
  for (int i : {0, 1, 3}) {
    Oyun::sCevap[i] = u"";
    obj("slots/" + std::to_string(i)).image->color = renk::kDuz;
  }
  Run({"press @DurButon"});
  ASSERT_TRUE(UntilState(12));
  for (int i : {0, 1, 3}) Run({"letter " + U8(word.substr(i, 1)), "tick 1"});
  ASSERT_EQ(Oyun::oyunDurumu, 13);
  const float needle = Oyun::ibreSay;
  ASSERT_TRUE(TickUntil([] { return Oyun::seciliHarf == 2; }, 40));
  const float before = Oyun::ibreSay;
  Run({"tick 1"});
  EXPECT_EQ(Oyun::seciliHarf, 3);  // one tick on the hinted slot
  // Two slots checked so far at 37.6 / 20 each, plus the drain of the ticks.
  EXPECT_GT(Oyun::ibreSay, before - 0.05f);
  // A checked slot costs 37.6 / 20 = 1.88, so two cost 3.76. The hinted slot costs only one tick's
  // drain of about 0.022, which the 0.05 above leaves room for.
  EXPECT_LT(Oyun::ibreSay, needle - 2 * 37.6f / 20 + 0.001f);
  ASSERT_TRUE(UntilState(14, 40));
}

TEST_F(DonguTest, TwoWrongLettersComeBackAndAreClearedLowestSelected) {
  StartGame();
  const std::u16string word = Oyun::sKelime;
  Run({"press @DurButon"});
  ASSERT_TRUE(UntilState(12));
  // Right, wrong, right, wrong: a filler letter is never in the word.
  std::vector<std::u16string> fillers;
  // Collects the letters of the comb that the word lacks. An empty cell is left out too, because
  // find returns 0 for an empty string.
  for (auto& c : oyun().sPetek)
    if (word.find(c) == std::u16string::npos) fillers.push_back(c);
  std::vector<std::u16string> typed = {word.substr(0, 1), fillers[0], word.substr(2, 1),
                                       fillers[1]};
  for (auto& t : typed) Run({"letter " + U8(t), "tick 1"});
  ASSERT_EQ(Oyun::oyunDurumu, 13);
  // Noted before the check, which sets this entry to -1; the test still has to find the cell whose
  // button must work again.
  const int cell1 = Oyun::iCevapVerenPetek[1];
  EXPECT_NEAR(SecondsUntilState(15, 60), 0.9, 0.05);
  EXPECT_TRUE(renk::Eslesir(colour("slots/1"), renk::kKirmizi));
  EXPECT_TRUE(renk::Eslesir(colour("slots/3"), renk::kKirmizi));
  EXPECT_TRUE(oyun().goPetek[cell1]->button->interactable);
  EXPECT_EQ(Oyun::iCevapVerenPetek[1], -1);
  EXPECT_TRUE(oyun().asYanlis->IsPlaying());
  EXPECT_NEAR(SecondsUntilState(12, 30), 0.4, 0.03);  // the wrong pause
  EXPECT_EQ(Oyun::sCevap[1], u"");
  EXPECT_EQ(Oyun::sCevap[3], u"");
  EXPECT_EQ(Oyun::sCevap[0], word.substr(0, 1));
  EXPECT_EQ(Oyun::seciliHarf, 1);
  EXPECT_TRUE(renk::Eslesir(colour("slots/1"), renk::kDuz));
  EXPECT_TRUE(renk::Eslesir(colour("slots/0"), renk::kYesil));
}

TEST_F(DonguTest, CheckingStopsCostingTheNeedleBelowAQuarter) {
  StartGame();
  const std::u16string word = Oyun::sKelime;
  Run({"press @DurButon"});
  ASSERT_TRUE(UntilState(12));
  // A quarter of the needle is 9.4, and the ticks spent typing take it below that. If the four
  // slots were charged, they would cost 7.52 more, far outside the 0.05 allowed.
  Oyun::ibreSay = Oyun::ibreBoyu * 0.25f;
  for (char16_t c : word) Run({"letter " + U8(std::u16string(1, c)), "tick 1"});
  // Taken after the typing, so that only the ticks of checking enter the comparison.
  const float start = Oyun::ibreSay;
  int ticks = 0;
  ASSERT_TRUE(TickUntil([&] { return Oyun::oyunDurumu == 14 || (++ticks, false); }, 60));
  const float drainOnly = ticks * 0.02f * Oyun::ibreBoyu / 34.0f;
  EXPECT_NEAR(start - Oyun::ibreSay, drainOnly, 0.05f);
}

TEST_F(DonguTest, GameOverToMenuAndToANewGameRequestInterstitialsAtOnce) {
  Run({"start", "play perfect fast 1"});
  ASSERT_EQ(Oyun::oyunDurumu, 21);
  EXPECT_TRUE(obj("goKupa").ActiveSelf());
  int before = kogad();
  Run({"press goOyunBitti/MenuButon"});
  EXPECT_EQ(Oyun::oyunDurumu, 23);
  ASSERT_TRUE(UntilState(1));
  EXPECT_EQ(kogad(), before + 1);
  EXPECT_FALSE(obj("goKupa").ActiveSelf());
  EXPECT_FALSE(obj("goOyunBitti").ActiveSelf());
  EXPECT_TRUE(obj("goMenu").ActiveSelf());
  // TEKRAR OYNA: the request comes as the new game's panels arrive.
  Run({"play perfect fast 1"});
  ASSERT_EQ(Oyun::oyunDurumu, 21);
  before = kogad();
  Run({"press TekrarOyna"});
  ASSERT_EQ(Oyun::oyunDurumu, 22);
  EXPECT_EQ(kogad(), before);
  ASSERT_TRUE(UntilState(10));
  EXPECT_EQ(kogad(), before + 1);
}
