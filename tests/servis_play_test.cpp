// Leaderboards: sign-in at start, and the board button reporting both records.
#include "services/play_servis.h"
#include "servis_fixture.h"

using kayit::M;

class PlayTest : public ServisTest {
 protected:
  PlayServis& play() { return *driver.sahne().playServis; }
  static constexpr const char* kNormal = TabloKimlikleri::leaderboard_14_soru__en_iyiler;
  static constexpr const char* kHizli = TabloKimlikleri::leaderboard_7_soru__en_iyiler;
};

TEST_F(PlayTest, StartActivatesAndSignsIn) {
  Run({"start"});
  EXPECT_EQ(games().activations, 1);
  EXPECT_EQ(games().signInAttempts, 1);
  EXPECT_TRUE(games().signedIn);
  // The records to report are read through this pointer, so it must be the scene's own game object
  // once start is done.
  EXPECT_EQ(play().oyunKod, &oyun());
}

TEST_F(PlayTest, OfflinePressDoesNothing) {
  Run({"online 0", "start", "press @RekorGoster"});
  EXPECT_TRUE(games().scores.empty());
  EXPECT_EQ(games().boardScreens, 0);
  // The one attempt is the one made at start, which happens even offline. The press adds neither a
  // sign-in nor a report.
  EXPECT_EQ(games().signInAttempts, 1);
}

TEST_F(PlayTest, FirstPressWhileSignedOutOnlySignsIn) {
  Run({"sign-in-answer refuse", "start"});
  ASSERT_FALSE(games().signedIn);
  Run({"sign-in-answer accept", "press @RekorGoster"});
  // One attempt at start and one for the press. That press ends with the sign-in although it
  // succeeds; the reports and the board screen need another press.
  EXPECT_EQ(games().signInAttempts, 2);
  EXPECT_TRUE(games().scores.empty());
  EXPECT_EQ(games().boardScreens, 0);
  Run({"press @RekorGoster"});
  EXPECT_EQ(games().scores.size(), 2u);
  EXPECT_EQ(games().boardScreens, 1);
}

TEST_F(PlayTest, FailedSignInIsIgnored) {
  Run({"sign-in-answer refuse", "start", "press @RekorGoster", "press @RekorGoster"});
  // One attempt at start and one for each press: a refusal is not remembered, so the next press
  // tries again.
  EXPECT_EQ(games().signInAttempts, 3);
  EXPECT_TRUE(games().scores.empty());
}

namespace {
// Holds the preference values set before start, followed by the value expected on each of the two
// boards. An empty list leaves the game on its defaults.
struct TabloRekoru {
  const char* name;
  std::vector<std::pair<const char*, int32_t>> stored;
  int64_t normal, hizli;
};
}  // namespace
class RekorDegeriTest : public PlayTest, public ::testing::WithParamInterface<TabloRekoru> {};

TEST_P(RekorDegeriTest, BothRecordsAreReportedOnEveryPress) {
  // Preferences go in before start, because the records are loaded while the game starts.
  for (auto& [key, value] : GetParam().stored)
    Run({std::string("set-int ") + key + " " + std::to_string(value)});
  Run({"start", "press @RekorGoster", "press @RekorGoster", "scores"});
  ASSERT_EQ(games().scores.size(), 4u);
  // Each press adds a pair, the 14-question board first, so the two presses fill places 0 to 3.
  // The second pair equals the first: an unchanged record is reported again.
  for (int i = 0; i < 4; i += 2) {
    EXPECT_EQ(games().scores[i].boardId, kNormal);
    EXPECT_EQ(games().scores[i].value, GetParam().normal);
    EXPECT_EQ(games().scores[i + 1].boardId, kHizli);
    EXPECT_EQ(games().scores[i + 1].value, GetParam().hizli);
  }
  EXPECT_EQ(games().boardScreens, 2);
  const std::string n = std::to_string(GetParam().normal), h = std::to_string(GetParam().hizli);
  EXPECT_EQ(LastLine(), std::string("{\"scores\":[") + "{\"board\":\"" + kNormal + "\",\"value\":" +
                            n + "},{\"board\":\"" + kHizli + "\",\"value\":" + h + "}," +
                            "{\"board\":\"" + kNormal + "\",\"value\":" + n + "},{\"board\":\"" +
                            kHizli + "\",\"value\":" + h + "}],\"boardScreens\":2}");
}

// The reported value is points * 1000 + seconds: 5400 and 73 give 5400073. A copy that is not
// points * M, as 5401 against 5400, drops the record and its time for the defaults, 2000 points in
// 120 s. In the last case 1200 points with 1000 s would make 1201000, which reads as 1201 points
// in 0:00.
INSTANTIATE_TEST_SUITE_P(Rekorlar, RekorDegeriTest,
                         ::testing::Values(TabloRekoru{"Stored",
                                                       {{"RkN", 5400},
                                                        {"ssa", 5400 * M},
                                                        {"SrN", 73 * M},
                                                        {"RkH", 1000},
                                                        {"ssb", 1000 * M},
                                                        {"SrH", 60 * M}},
                                                       5400073,
                                                       1000060},
                                           TabloRekoru{"NothingStored", {}, 2000120, 1000060},
                                           TabloRekoru{
                                               "CheckCopyWrong",
                                               {{"RkN", 5400}, {"ssa", 5401 * M}, {"SrN", 73 * M}},
                                               2000120,
                                               1000060},
                                           // A time no game leaves would not decode back
                                           // (2500 with -1 s reads as 2499 and 16:39).
                                           TabloRekoru{"RecordTimeOutsideAGame",
                                                       {{"RkN", 2500},
                                                        {"ssa", 2500 * M},
                                                        {"SrN", -1 * M},
                                                        {"RkH", 1200},
                                                        {"ssb", 1200 * M},
                                                        {"SrH", 1000 * M}},
                                                       2000120,
                                                       1000060}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTest, ReportedValueWrapsIn32BitsBeforeWidening) {
  Run({"start"});
  // Set after start, which would otherwise overwrite the fields with the loaded record.
  oyun().rekorNormal = 3000000;  // x 1000 leaves 32 bits
  oyun().rekorSureNormal = 5;
  Run({"press @RekorGoster"});
  ASSERT_EQ(games().scores.size(), 2u);
  // The product 3000000000 is beyond the 32-bit limit of 2147483647 and wraps to -1294967296;
  // adding 5 gives -1294967291. Widening to 64 bits comes afterwards and keeps the negative value.
  // The literals here are wide enough not to wrap themselves.
  EXPECT_EQ(games().scores[0].value, int64_t{3000000000 - 4294967296 + 5});
}

TEST_F(PlayTest, UnknownLabelReportsToAnEmptyBoardId) {
  Run({"start"});
  // The label matches neither board. The report is still sent, with an empty id, so a mistyped
  // label shows up as a score without a board and not as a missing one.
  play().RekorYaz(u"5 Soru", 42);
  ASSERT_EQ(games().scores.size(), 1u);
  EXPECT_EQ(games().scores[0].boardId, "");
  EXPECT_EQ(games().scores[0].value, 42);
}

TEST_F(PlayTest, NoReportWhileSignedOut) {
  Run({"start", "sign-out"});
  // Calling RekorYaz directly skips the button's own sign-in step, so this shows that the method
  // checks the sign-in itself.
  play().RekorYaz(u"14 Soru", 1);
  EXPECT_TRUE(games().scores.empty());
}
