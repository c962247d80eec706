// The end of a game and the records of both modes.
#include "game/kayit.h"
#include "oyun_fixture.h"

using kayit::M;

// One row of the end-of-game table: what is stored beforehand, the state the game is forced into,
// and what must come out.
struct RekorDurumu {
  const char* name;
  bool fast;
  int32_t storedScore, storedSeconds;  // 0: nothing stored
  int32_t score;
  // May hold a fraction or fall just below zero. A tie compares it as a float, but the record
  // keeps whole seconds.
  float clock;
  int32_t yardim, degistir;
  bool record;
  // Compared as text with "asOyunBitti"; any other name makes the test expect asSureBitti.
  const char* sound;
};

class RekorTest : public OyunTest, public ::testing::WithParamInterface<RekorDurumu> {};

// Sets the prefs, starts a game in the row's mode, overwrites score and clock, then calls the end
// step directly, so no question has to be played.
TEST_P(RekorTest, SettlesTheRecordOfTheModePlayed) {
  const RekorDurumu& c = GetParam();
  Soru::TestTablosu(KucukBanka());
  driver.device().online = false;
  const char* keyScore = c.fast ? "RkH" : "RkN";
  const char* keyCheck = c.fast ? "ssb" : "ssa";
  const char* keySeconds = c.fast ? "SrH" : "SrN";
  // The score is stored plain, its check and the seconds multiplied by M. With nothing stored, the
  // expectations below fall back to 1000 points and 60 s for fast, 2000 and 120 s for normal.
  if (c.storedScore)
    Run({std::string("set-int ") + keyScore + " " + std::to_string(c.storedScore),
         std::string("set-int ") + keyCheck + " " + std::to_string(c.storedScore * M),
         std::string("set-int ") + keySeconds + " " + std::to_string(c.storedSeconds * M)});
  // Stored a little off the multiple: they load as the same stocks, and a save writes the
  // stock x M exactly, so a save that is skipped (also at 99) shows.
  Run({"set-int yarS " + std::to_string(c.yardim * M + 1),
       "set-int degS " + std::to_string(c.degistir * M + 1)});
  // Comes after the prefs are set, so the game starts with them, and before score and clock are
  // forced.
  StartGame(c.fast);
  Oyun::iPuan = c.score;
  Oyun::fSure = c.clock;
  oyun().OyunBittiHazirlik();
  EXPECT_EQ(Oyun::oyunDurumu, 20);
  EXPECT_EQ(oyun().goKupa->ActiveSelf(), c.record);
  const int32_t expectScore =
      c.record ? c.score : (c.storedScore ? c.storedScore : (c.fast ? 1000 : 2000));
  // The cast drops the fraction: 12.7 is kept as 12, and -0.01 as 0.
  const int32_t expectSeconds = c.record ? static_cast<int32_t>(c.clock)
                                         : (c.storedScore ? c.storedSeconds : (c.fast ? 60 : 120));
  EXPECT_EQ(c.fast ? oyun().rekorHizli : oyun().rekorNormal, expectScore);
  EXPECT_EQ(c.fast ? oyun().rekorSureHizli : oyun().rekorSureNormal, expectSeconds);
  // The other mode's record is never touched.
  EXPECT_EQ(c.fast ? oyun().rekorNormal : oyun().rekorHizli, c.fast ? 2000 : 1000);
  const int32_t plus = c.record ? 1 : 0;
  // A record adds one to each stock, capped at 99: 3 becomes 4, 99 stays 99.
  EXPECT_EQ(Oyun::iYardim, std::min(99, c.yardim + plus));
  EXPECT_EQ(Oyun::iDegistir, std::min(99, c.degistir + plus));
  if (c.record) {
    EXPECT_EQ(prefs().GetInt(keyScore, 0), c.score);
    EXPECT_EQ(prefs().GetInt(keyCheck, 0), c.score * M);
    EXPECT_EQ(prefs().GetInt(keySeconds, 0), static_cast<int32_t>(c.clock) * M);
    EXPECT_EQ(prefs().GetInt("yarS", 0), Oyun::iYardim * M);
    EXPECT_EQ(prefs().GetInt("degS", 0), Oyun::iDegistir * M);
  }
  // The sound does not follow the record alone: a tie at 12.0 s sets none yet expects asOyunBitti.
  // Exactly one of the two may play.
  const bool over = std::string(c.sound) == "asOyunBitti";
  EXPECT_EQ(oyun().asOyunBitti->IsPlaying(), over);
  EXPECT_EQ(oyun().asSureBitti->IsPlaying(), !over);
}

INSTANTIATE_TEST_SUITE_P(
    Durumlar, RekorTest,
    ::testing::Values(
        RekorDurumu{"FreshNormalTieWithMoreTime", false, 0, 0, 2000, 120.5f, 1, 1, true,
                    "asOyunBitti"},
        RekorDurumu{"FreshNormalTieWithLessTime", false, 0, 0, 2000, 120.0f, 1, 1, false,
                    "asSureBitti"},
        RekorDurumu{"FastAboveDefault", true, 0, 0, 1100, 40, 1, 1, true, "asOyunBitti"},
        RekorDurumu{"TieBrokenByTheFloatClock", false, 2100, 12, 2100, 12.7f, 3, 4, true,
                    "asOyunBitti"},
        RekorDurumu{"TieWithExactlyTheSameSeconds", false, 2100, 12, 2100, 12.0f, 3, 4, false,
                    "asOyunBitti"},
        RekorDurumu{"ClockOutWithARecord", false, 0, 0, 2500, -0.01f, 1, 1, true, "asOyunBitti"},
        RekorDurumu{"ClockOutWithoutARecord", false, 2600, 10, 2500, -0.01f, 1, 1, false,
                    "asSureBitti"},
        RekorDurumu{"NegativeScore", true, 0, 0, -700, 30, 1, 1, false, "asSureBitti"},
        RekorDurumu{"StocksAtNinetyNine", true, 0, 0, 3000, 20, 99, 99, true, "asOyunBitti"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OyunTest, GameOverPanelShowsScoreTimeAndTheModesRecordThenApplause) {
  Soru::TestTablosu(KucukBanka());
  driver.device().online = false;
  Run({"start", "play perfect fast 1"});
  EXPECT_EQ(label("tmObPuan"), u"4900");
  EXPECT_EQ(label("tmObSure"), u"2:30");
  EXPECT_EQ(label("tmObRekorSure"), u"4900\n2:30");
  EXPECT_TRUE(oyun().asAlkis->IsPlaying());
  // The slide heads for -10 and stops at its first step past 0, so it rests slightly below zero.
  EXPECT_NEAR(obj("goOyunBitti").localPosition.y, -0.7f, 0.5f);
  // The menu shows the new record when it comes back.
  Run({"press goOyunBitti/MenuButon"});
  // The menu labels are read only once the game is back in state 1.
  ASSERT_TRUE(UntilState(1));
  EXPECT_EQ(label("tmHizliRekor"), u"4900");
  EXPECT_EQ(label("tmHizliKSure"), u"2:30");
  EXPECT_EQ(label("txMenuYardimSay"), u"2");
}
