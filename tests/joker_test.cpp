// Letter hints, help and swap jokers, pass and stop.
#include "game/kayit.h"
#include "oyun_fixture.h"

using kayit::M;

// The tests drive the game by text commands, or by calling a button method directly, and compare
// Oyun's static state with the labels, cell colours and saved integers that must agree with it.
// Stocks are saved multiplied by M, so a test that needs a certain stock writes the scaled value
// before the game starts. The states met here are 10 while the player thinks, 9 after a swap until
// the next tick, 11 and then 12 after a stop, and 16 after a pass.
class JokerTest : public OyunTest {
 protected:
  void SetUp() override {
    Soru::TestTablosu(KucukBanka());
    driver.device().online = false;
  }
};

TEST_F(JokerTest, HintNeverLandsOnAFilledSlotAndCostsAHundred) {
  StartGame();
  for (int n = 1; n <= 3; ++n) {
    Run({"press @HarfAlButon"});
    // Which slot a hint picks is left open, so the loop counts the filled ones. A second hint
    // landing on the first one's slot would leave one filled where two are expected.
    int filled = 0;
    for (int i = 0; i < 4; ++i) {
      if (Oyun::sCevap[i].empty()) continue;
      ++filled;
      EXPECT_EQ(Oyun::sCevap[i], Oyun::sKelime.substr(i, 1));
      EXPECT_TRUE(renk::Eslesir(colour("slots/" + std::to_string(i)), renk::kYesil));
      // -1 means that no cell is tied to this slot: the hint writes its letter without using one
      // up.
      EXPECT_EQ(Oyun::iCevapVerenPetek[i], -1);
    }
    EXPECT_EQ(filled, n);
    // Three hints take the four-letter word from 400 to 300, 200 and 100.
    EXPECT_EQ(Oyun::iKelimePuan, 400 - 100 * n);
    EXPECT_EQ(label("txKelimePuan"), platform::Decimal(400 - 100 * n));
    EXPECT_EQ(obj("goHarfAl").localScale.x, 0.9f);
  }
  // No cell is disabled by a hint.
  for (auto* c : oyun().goPetek) EXPECT_FALSE(renk::Eslesir(c->image->color, renk::kElenmis));
}

TEST_F(JokerTest, HintWithNoEmptySlotDoesNothing) {
  StartGame();
  // With all four slots filled the hint has nowhere to go, so it must not charge its 100 points
  // either.
  for (int i = 0; i < 4; ++i) Oyun::sCevap[i] = u"X";
  const int puan = Oyun::iKelimePuan;
  oyun().HarfAlButon();  // the button is offered only in thinking; call it as a stray press would
  EXPECT_EQ(Oyun::iKelimePuan, puan);
  EXPECT_EQ(Oyun::oyunDurumu, 10);
}

TEST_F(JokerTest, HelpRemovesEveryFillerCellAndIsSaved) {
  Run({"set-int yarS " + std::to_string(2 * M)});
  StartGame();
  int before = Oyun::iYardim;
  int kogad = prefs().GetInt("kogad", 0);
  Run({"press @YardimButon"});
  for (int i = 0; i < 18; ++i) {
    const bool inWord = Oyun::sKelime.find(oyun().sPetek[i]) != std::u16string::npos;
    // Comparing the two flags for equality catches a filler left in place as well as a needed
    // letter removed.
    EXPECT_EQ(renk::Eslesir(oyun().goPetek[i]->image->color, renk::kElenmis), !inWord);
  }
  EXPECT_EQ(Oyun::iYardim, before - 1);
  EXPECT_EQ(prefs().GetInt("yarS", 0), (before - 1) * M);
  EXPECT_EQ(label("txYardim"), platform::Decimal(before - 1));
  EXPECT_TRUE(oyun().yardimBasildiMi);
  EXPECT_EQ(prefs().GetInt("kogad", 0), kogad + 1);
  // Once per word: the button is no longer offered.
  Run({"tick 1"});
  EXPECT_FALSE(obj("goYardim").button->interactable);
}

TEST_F(JokerTest, HelpAfterStopKeepsAWrittenFillerLinkedUntilItsSlotIsCleared) {
  Run({"set-int yarS " + std::to_string(2 * M)});
  StartGame();
  Run({"press @DurButon"});
  ASSERT_TRUE(UntilState(12));
  Run({"tick 20"});
  int filler = -1;
  // There is no break, so filler ends up as the last cell whose letter is not in the word.
  for (int i = 0; i < 18; ++i)
    if (Oyun::sKelime.find(oyun().sPetek[i]) == std::u16string::npos) filler = i;
  // The order matters: the filler is written into slot 0 first, and help then eliminates its cell
  // while the slot still refers to it.
  Run({"cell " + std::to_string(filler), "press @YardimButon", "tick 1"});
  EXPECT_TRUE(renk::Eslesir(oyun().goPetek[filler]->image->color, renk::kElenmis));
  EXPECT_EQ(Oyun::iCevapVerenPetek[0], filler);
  Run({"slot 0", "tick 1"});
  EXPECT_TRUE(oyun().goPetek[filler]->button->interactable);
  // The cell's scale moves over several ticks, so it is given time and compared with a tolerance.
  Run({"tick 30"});
  EXPECT_NEAR(oyun().goPetek[filler]->localScale.x, 0.7f, 0.01f);
}

TEST_F(JokerTest, SwapDrawsAnotherWordOfTheSameLengthWithoutResettingTheClock) {
  Run({"set-int degS " + std::to_string(1 * M)});
  StartGame();
  Run({"tick 100"});
  const float clock = Oyun::fSure;
  const int row = Oyun::kelimeNo;
  // The hint first brings the word down to 300, so the 400 checked below shows that the swap
  // prices the new word afresh.
  Run({"press @HarfAlButon", "press @DegistirButon"});
  EXPECT_EQ(Oyun::oyunDurumu, 9);
  EXPECT_EQ(Oyun::iDegistir, 0);
  EXPECT_EQ(prefs().GetInt("degS", -1), 0);
  EXPECT_EQ(label("txDegistir"), u"0");
  // State 9 lasts until this tick, which brings the new word and returns to thinking.
  Run({"tick 1"});
  EXPECT_EQ(Oyun::oyunDurumu, 10);
  EXPECT_NE(Oyun::kelimeNo, row);
  EXPECT_EQ(Oyun::sKelime.size(), 4u);
  EXPECT_EQ(Oyun::iKelimePuan, 400);
  EXPECT_EQ(Oyun::fSure, clock);
  EXPECT_EQ(Oyun::fHarfSay, 4.0f);  // a swap is not a word
  // With the stock empty the swap does nothing.
  Run({"tick 1"});
  oyun().DegistirButon();
  EXPECT_EQ(Oyun::oyunDurumu, 10);
}

TEST_F(JokerTest, StopOpensTheBoardExceptEliminatedCells) {
  StartGame();
  Run({"press @YardimButon", "tick 1"});
  // Zeroed so that the 200 below can come only from the stop press.
  Oyun::petekGuncelleSay = 0;
  Run({"press @DurButon"});
  EXPECT_EQ(Oyun::oyunDurumu, 11);
  EXPECT_TRUE(oyun().asDur->IsPlaying());
  EXPECT_EQ(Oyun::petekGuncelleSay, 200);
  Run({"tick 1"});
  EXPECT_EQ(Oyun::oyunDurumu, 12);
  int acik = 0;
  for (auto* c : oyun().goPetek) {
    const bool elenmis = renk::Eslesir(c->image->color, renk::kElenmis);
    EXPECT_EQ(c->button->interactable, !elenmis);
    acik += elenmis ? 0 : 1;
  }
  EXPECT_EQ(acik, static_cast<int>(Oyun::sKelime.size()));  // a word of four different letters
}

TEST_F(JokerTest, SoundOffSilencesTheJokers) {
  // A stored sss of 1 means that sound is switched off.
  Run({"set-int sss 1", "set-int yarS " + std::to_string(3 * M)});
  StartGame();
  Run({"press @HarfAlButon", "press @DurButon"});
  EXPECT_FALSE(oyun().asHarf->IsPlaying());
  EXPECT_FALSE(oyun().asDur->IsPlaying());
}

// Two taps within one tick: the first press changes what is offered at once, so the second
// finds what the next tick would show.
TEST_F(JokerTest, TwoPressesWithinOneTickActOnlyWhereTheFirstLeftThemOffered) {
  // A pair of presses and the values expected after both, before the next tick.
  struct Durum {
    const char* ad;
    const char* birinci;
    const char* ikinci;
    int durum, yardim, degistir, puan, kelimePuan;
  };
  const Durum durumlar[] = {
      {"help twice", "goYardim", "goYardim", 10, 4, 5, 0, 400},
      {"swap twice", "goDegistir", "goDegistir", 9, 5, 4, 0, 400},
      {"stop then pass", "goDur", "goPas", 11, 5, 5, 0, 400},
      {"pass then stop", "goPas", "goDur", 16, 5, 5, 0, 0},
  };
  for (const Durum& c : durumlar) {
    SCOPED_TRACE(c.ad);
    // Oyun's members are static, so each row gets a fresh run that loads both stocks as 5.
    std::unique_ptr<Driver> run = OfflineRun();
    Driver& d = *run;
    int n = 0;
    for (std::string s :
         {"set-int yarS " + std::to_string(5 * M), "set-int degS " + std::to_string(5 * M),
          std::string("start"), std::string("press NormalOyun"), std::string("tick 120")})
      ASSERT_TRUE(d.Step(s, ++n)) << s;
    ASSERT_EQ(Oyun::oyunDurumu, 10);
    const std::u16string gecmis = d.engine().prefs().GetString("cikan4", u"");
    ASSERT_TRUE(d.Step(std::string("press ") + c.birinci, ++n));
    // In the "swap twice" row the first press spends one of 5 and sets state 9; this one must then
    // do nothing, leaving 4 and not 3.
    ASSERT_TRUE(d.Step(std::string("press ") + c.ikinci, ++n));
    EXPECT_EQ(Oyun::oyunDurumu, c.durum);
    EXPECT_EQ(Oyun::iYardim, c.yardim);
    EXPECT_EQ(d.engine().prefs().GetInt("yarS", 0), c.yardim * M);
    EXPECT_EQ(Oyun::iDegistir, c.degistir);
    EXPECT_EQ(d.engine().prefs().GetInt("degS", 0), c.degistir * M);
    EXPECT_EQ(Oyun::iPuan, c.puan);
    EXPECT_EQ(Oyun::iKelimePuan, c.kelimePuan);
    // The swapped-in word enters the history by this tick. An entry takes 6 characters, so the
    // swap row grows by 6 and the others by 0.
    ASSERT_TRUE(d.Step("tick 1", ++n));
    // One swap draws one word: the history grows by one entry.
    EXPECT_EQ(d.engine().prefs().GetString("cikan4", u"").size(),
              gecmis.size() + (c.durum == 9 ? 6u : 0u));
  }
}
