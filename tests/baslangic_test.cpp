// Start-up into the menu from what the store holds.
#include "game/kayit.h"
#include "oyun_fixture.h"

using kayit::M;

// One start-up scenario: the integers put in the store beforehand, then the values the game must
// hold once it has started. Rows are filled by position, so a field added or moved here shifts the
// meaning of each row in the list below.
struct KayitDurumu {
  const char* name;
  // Keys absent from this list stay unset, which is how a row exercises the default for a missing
  // value.
  std::vector<std::pair<const char*, int32_t>> stored;
  // Score and time stand or fall together: when a stored pair is rejected, both return to the
  // starting record, 2000 points in 120 seconds for normal and 1000 in 60 for fast.
  int32_t rekorNormal, rekorSureNormal, rekorHizli, rekorSureHizli;
  int32_t yardim, degistir;
  // Seconds already counted towards the next production, out of 2400.
  float uretim;
};

class BaslangicTest : public OyunTest, public ::testing::WithParamInterface<KayitDurumu> {};

// The same expected numbers are checked twice, in the game's fields and in the labels, so a value
// loaded correctly but never drawn also fails.
TEST_P(BaslangicTest, MenuShowsWhatTheStoreHolds) {
  const KayitDurumu& c = GetParam();
  // The store has to be filled before "start", because start-up is what reads it.
  for (auto& [key, value] : c.stored)
    Run({std::string("set-int ") + key + " " + std::to_string(value)});
  Run({"start"});
  EXPECT_EQ(Oyun::oyunDurumu, 1);
  EXPECT_EQ(oyun().rekorNormal, c.rekorNormal);
  EXPECT_EQ(oyun().rekorSureNormal, c.rekorSureNormal);
  EXPECT_EQ(oyun().rekorHizli, c.rekorHizli);
  EXPECT_EQ(oyun().rekorSureHizli, c.rekorSureHizli);
  EXPECT_EQ(Oyun::iYardim, c.yardim);
  EXPECT_EQ(Oyun::iDegistir, c.degistir);
  EXPECT_EQ(Oyun::fYardimUret, c.uretim);
  EXPECT_EQ(U8(label("tmNormalRekor")), std::to_string(c.rekorNormal));
  // The expected text comes from SaatMetni itself, so this checks only which time is shown; the
  // format is pinned by SaatMetniTest.
  EXPECT_EQ(label("tmNormalKSure"), SaatMetni(c.rekorSureNormal));
  EXPECT_EQ(U8(label("tmHizliRekor")), std::to_string(c.rekorHizli));
  EXPECT_EQ(label("tmHizliKSure"), SaatMetni(c.rekorSureHizli));
  EXPECT_EQ(U8(label("txMenuYardimSay")), std::to_string(c.yardim));
  EXPECT_EQ(U8(label("txMenuDegistirSay")), std::to_string(c.degistir));
  // The starting records add up to exactly 3000, so the object stays hidden until at least one
  // record is beaten: 2000 + 1200 shows it, 2000 + 1000 does not.
  EXPECT_EQ(obj("goOynRek").ActiveSelf(), c.rekorNormal + c.rekorHizli > 3000);
  // The production countdown before any tick, as the first frame shows it.
  const int64_t kalan = 2400 - static_cast<int64_t>(c.uretim);
  // Unlike SaatMetni, this countdown pads the minutes to two digits. With uretim 1, 2399 seconds
  // remain and the text is "39:59"; with 1230, 1170 remain and it is "19:30".
  const std::string geriSayim = (kalan < 600 ? "0" : "") + std::to_string(kalan / 60) +
                                (kalan % 60 < 10 ? ":0" : ":") + std::to_string(kalan % 60);
  EXPECT_EQ(U8(label("txMenuYardimSure")), geriSayim);
  EXPECT_EQ(U8(label("txYardimSure")), geriSayim);
  EXPECT_TRUE(obj("goMenu").ActiveInHierarchy());
  EXPECT_FALSE(obj("goOyun").ActiveSelf());
  EXPECT_FALSE(obj("goOyunBitti").ActiveSelf());
}

// A record is accepted when its check copy divided by M equals the score: 1200 * M + 7 still
// passes for 1200, while 2501 * M fails for 2500. The score must also reach the starting record,
// and its time must lie within 0 to 600 seconds, both ends included. An accepted record with no
// stored time shows 1 second, as the fast record in CheckCopyDisagrees does. Scaled values lose
// their remainder towards zero, so -2 * M - 1 gives -2. Names become test names and must be
// unique, with letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Kayitlar, BaslangicTest,
    ::testing::Values(
        KayitDurumu{"EmptyStore", {}, 2000, 120, 1000, 60, 1, 1, 1},
        KayitDurumu{"ValidRecords",
                    {{"RkN", 2500},
                     {"ssa", 2500 * M},
                     {"SrN", 95 * M},
                     {"RkH", 1300},
                     {"ssb", 1300 * M},
                     {"SrH", 65 * M},
                     {"yarS", 7 * M},
                     {"degS", 4 * M},
                     {"fYU", 1230 * M}},
                    2500,
                    95,
                    1300,
                    65,
                    7,
                    4,
                    1230},
        KayitDurumu{
            "CheckCopyMissing", {{"RkN", 2500}, {"SrN", 95 * M}}, 2000, 120, 1000, 60, 1, 1, 1},
        KayitDurumu{"CheckCopyDisagrees",
                    {{"RkN", 2500},
                     {"ssa", 2501 * M},
                     {"SrN", 95 * M},
                     {"RkH", 1200},
                     {"ssb", 1200 * M + 7}},
                    2000,
                    120,
                    1200,
                    1,
                    1,
                    1,
                    1},
        // Times no game can leave: an edited or damaged file.
        KayitDurumu{"RecordTimeOutsideAGame",
                    {{"RkN", 2500},
                     {"ssa", 2500 * M},
                     {"SrN", -1 * M},
                     {"RkH", 1300},
                     {"ssb", 1300 * M},
                     {"SrH", 601 * M}},
                    2000,
                    120,
                    1000,
                    60,
                    1,
                    1,
                    1},
        KayitDurumu{"RecordTimeFarOutsideAGame",
                    {{"RkN", 2500}, {"ssa", 2500 * M}, {"SrN", INT32_MIN}},
                    2000,
                    120,
                    1000,
                    60,
                    1,
                    1,
                    1},
        KayitDurumu{"RecordTimesAtTheLimitsOfAGame",
                    {{"RkN", 2500},
                     {"ssa", 2500 * M},
                     {"SrN", 0},
                     {"RkH", 1300},
                     {"ssb", 1300 * M},
                     {"SrH", 600 * M}},
                    2500,
                    0,
                    1300,
                    600,
                    1,
                    1,
                    1},
        KayitDurumu{"BelowStartingRecord",
                    {{"RkN", 1999}, {"ssa", 1999 * M}, {"SrN", 50 * M}},
                    2000,
                    120,
                    1000,
                    60,
                    1,
                    1,
                    1},
        KayitDurumu{"ScaledValueNotAMultiple",
                    {{"yarS", 5 * M + 3}, {"degS", -2 * M - 1}},
                    2000,
                    120,
                    1000,
                    60,
                    5,
                    -2,
                    1},
        KayitDurumu{"ExtremeStoredValues",
                    {{"RkN", INT32_MAX},
                     {"ssa", INT32_MIN},
                     {"yarS", INT32_MIN},
                     {"degS", INT32_MAX},
                     {"fYU", INT32_MIN}},
                    2000,
                    120,
                    1000,
                    60,
                    INT32_MIN / M,
                    INT32_MAX / M,
                    static_cast<float>(INT32_MIN / M)}),
    [](const auto& info) { return std::string(info.param.name); });

// Start-up resets a stored answer of 1 or below to 0, negative values included, and leaves 2 and 3
// as they are.
TEST_F(OyunTest, SupportAnswerOfRemindLaterIsForgottenAtStartUp) {
  struct Case {
    int32_t stored, after;
  };
  for (Case c : {Case{1, 0}, Case{0, 0}, Case{-5, 0}, Case{2, 2}, Case{3, 3}}) {
    // Start-up is the step under test, so each case runs it on a Driver of its own.
    Driver d(out, err);
    d.device().logToStderr = false;
    ASSERT_TRUE(d.Step("set-int destek " + std::to_string(c.stored), 1));
    ASSERT_TRUE(d.Step("start", 2));
    // The fallback 99 matches none of the expected values, so a key that was deleted instead of
    // set to 0 would fail here.
    EXPECT_EQ(d.engine().prefs().GetInt("destek", 99), c.after) << c.stored;
  }
}

// Each switch has two marks, one for the menu and one for the game screen, and start-up must set
// both from the one stored flag.
TEST_F(OyunTest, SwitchesComeBackWithTheirMarks) {
  Run({"set-int sss 1", "set-int ssm 1", "start"});
  EXPECT_TRUE(oyun().sesKapaliMi);
  EXPECT_TRUE(oyun().muzikKapaliMi);
  EXPECT_TRUE(obj("goSesKapali").ActiveSelf());
  EXPECT_TRUE(obj("goOyunSesKapali").ActiveSelf());
  EXPECT_TRUE(obj("goMuzikKapali").ActiveSelf());
  EXPECT_TRUE(obj("goOyunMuzikKapali").ActiveSelf());
  // The flags alone would not prove silence: the sources start playing during start-up, so they
  // are checked as well.
  EXPECT_FALSE(oyun().asMuzik->IsPlaying());
  EXPECT_FALSE(oyun().asHarf->IsPlaying());
}

// The music flag is left unset here, so this also covers its default, which is on.
TEST_F(OyunTest, StartUpPlaysMusicAndTheLetterSoundAndKeepsTheScreenOn) {
  // A stored flag other than exactly 1 means "on".
  Run({"set-int sss 2", "start"});
  EXPECT_FALSE(oyun().sesKapaliMi);
  EXPECT_TRUE(oyun().asMuzik->IsPlaying());
  EXPECT_TRUE(oyun().asHarf->IsPlaying());
  EXPECT_FALSE(obj("goSesKapali").ActiveSelf());
  EXPECT_TRUE(driver.device().screenKeptOn);
  EXPECT_EQ(engine().targetFrameRate, 30);
}

// Fractions are cut off, not rounded, so 59.99 stays "0:59", and anything below zero reads "0:00"
// without a minus sign. Minutes are not padded: 65 gives "1:05" and 600 gives "10:00".
TEST(SaatMetniTest, WholeSecondsAsMinutesAndSeconds) {
  struct Case {
    float s;
    const char* text;
  };
  for (Case c : {Case{300, "5:00"}, Case{65, "1:05"}, Case{0, "0:00"}, Case{600, "10:00"},
                 Case{59.99f, "0:59"}, Case{-0.01f, "0:00"}, Case{9.5f, "0:09"}, Case{-5, "0:00"},
                 Case{-17000000, "0:00"}})
    EXPECT_EQ(U8(SaatMetni(c.s)), c.text) << c.s;
}

// Compares the four colours in both orders, 16 pairs in all, so a match that depended on argument
// order would show up.
TEST(RenkTest, MarkerColoursMatchOnlyThemselves) {
  // The loops below use a literal 4; a colour added here is not tested until both bounds grow with
  // it.
  const platform::Color all[] = {renk::kDuz, renk::kYesil, renk::kKirmizi, renk::kElenmis};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(renk::Eslesir(all[i], all[j]), i == j) << i << "," << j;
  // Eliminated is almost plain on screen but must not match it.
  EXPECT_FALSE(renk::Eslesir(renk::kDuz, renk::kElenmis));
}
