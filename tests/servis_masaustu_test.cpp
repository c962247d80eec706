// The desktop's services: the simulated ad network, the local leaderboards and the reminders
// kept in the preference file.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "local/desktop_services.h"
#include "local/prefs_sqlite.h"
#include "services/hatirlat_mesaj.h"
#include "services/play_servis.h"
#include "servis_fixture.h"

namespace {

// A preference file of this test process, gone before and after.
struct TempFile {
  // The process id keeps test processes running side by side apart, and the name keeps the tests
  // within one process apart.
  explicit TempFile(const std::string& name)
      : path(::testing::TempDir() + "dorvanti_" + name + "_" + std::to_string(::getpid()) +
             ".sqlite") {
    // Files left behind by an earlier process with the same id must not feed old rows into this
    // test.
    Remove();
  }
  ~TempFile() { Remove(); }
  // SQLite may keep a write-ahead log and a shared-memory file beside the database; all three go,
  // or old pages could outlive the main file. A file that isn't there is no error here.
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  }
  const std::string path;
};

// One start of the desktop app, as far as the services go.
struct Calistirma {
  // Device and preferences are hooked into the engine before Install. Install already raises the
  // notice for reminders that fell due, so a test can look at the overlays before it calls
  // Hatirlat.
  Calistirma(const std::string& path, int64_t now, platform::LocalDate today)
      : store(path),
        services(
            store, [](const std::string&) { return true; }, Options(now)) {
    device.logToStderr = false;
    device.today = today;
    engine.services().device = &device;
    engine.services().prefs = &store;
    services.Install(engine);
  }
  // The clock is captured by value and stands still for the whole run, so due times can be
  // compared exactly instead of within a margin.
  static platform::DesktopServiceOptions Options(int64_t now) {
    platform::DesktopServiceOptions o;
    o.player = u"Ayşe";
    o.nowSeconds = [now] { return now; };
    return o;
  }
  // No frame is stepped in the tests that use this, so the component's Start is called by hand.
  void Hatirlat() { engine.Root().AddChild("HatirlatMesaj").AddComponent<HatirlatMesaj>().Start(); }

  // Members are destroyed in reverse order: the engine, which holds pointers to the device and the
  // store, then the services built on the store, then the store and the device.
  platform::HeadlessDevice device;
  platform::SqlitePreferenceStore store;
  platform::DesktopServices services;
  platform::Engine engine;  // last: it goes first
};

// Times are in seconds. The first start is at kT0 and later ones are whole hours after it, so the
// expected due times can be read off as hours.
constexpr int64_t kT0 = 1800000000;
constexpr int64_t kSaat = 3600;

}  // namespace

// Three starts share one file, at 0, 100 and 101 hours. Clock and calendar date are passed
// separately: the second start has a new date and makes a new series, the third has the same date
// and keeps the one it finds.
TEST(MasaustuHatirlat, LaterStartsSeeTheLatestSeriesAndTheRemindersThatFellDue) {
  TempFile file("hatirlat");
  const std::string& path = file.path;
  {
    Calistirma c(path, kT0, {20, 5, 2026});
    EXPECT_EQ(c.engine.overlays().Top(), nullptr);
    c.Hatirlat();
    auto pending = c.services.notifications().Pending();
    // An assertion that stops the test, since front() and back() below need a list that isn't
    // empty.
    ASSERT_EQ(pending.size(), 8u);
    EXPECT_EQ(pending.front().dueAt, kT0 + 24 * kSaat);
    EXPECT_EQ(pending.back().dueAt, kT0 + 480 * kSaat);
  }
  // 100 hours lies past the reminders at 24 and 72 hours and before the other six.
  const int64_t t1 = kT0 + 100 * kSaat;
  {
    Calistirma c(path, t1, {24, 5, 2026});
    // The 24 h and 72 h reminders fell due while the game was closed: shown now, once.
    const platform::Overlay* notice = c.engine.overlays().Top();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->kind, platform::Overlay::Kind::Notice);
    EXPECT_FALSE(notice->blocksGame);
    EXPECT_EQ(notice->title, u"Dorvanti");
    EXPECT_EQ(notice->lines, std::vector<std::u16string>{u"Hadi biraz Rivor Edora yapalım :)"});
    // Of the eight reminders, the two that were shown are gone: 8 - 2 = 6 still wait.
    EXPECT_EQ(c.services.notifications().Pending().size(), 6u);
    c.Hatirlat();
    auto pending = c.services.notifications().Pending();
    ASSERT_EQ(pending.size(), 8u);
    // All eight carry the second start's time, so the six left over were replaced and not topped
    // up with two.
    for (auto& r : pending) EXPECT_EQ(r.scheduledAt, t1);
    EXPECT_EQ(pending.front().dueAt, t1 + 24 * kSaat);
  }
  {
    Calistirma c(path, t1 + kSaat, {24, 5, 2026});  // the same day again
    // The two reminders shown by the previous start don't come back, and the new series has
    // nothing due before t1 + 24 hours.
    EXPECT_EQ(c.engine.overlays().Top(), nullptr);
    c.Hatirlat();
    auto pending = c.services.notifications().Pending();
    ASSERT_EQ(pending.size(), 8u);
    // Still t1 and not t1 + kSaat: a second start on the same date leaves the series as it was.
    for (auto& r : pending) EXPECT_EQ(r.scheduledAt, t1);
  }
}

TEST(MasaustuTablo, LeaderboardListsEachPlayersBestAsScoreAndTime) {
  TempFile file("tablo");
  const std::string& path = file.path;
  // A board id with a quote, a statement and a comment mark in it, which has to be stored as plain
  // text. It returns unchanged as the last heading below, and the scores of A and B are still
  // there.
  const std::string tuzak = "x'); DROP TABLE leaderboard_scores;--";
  {
    Calistirma c(path, kT0, {});
    platform::SqliteGameServices& g = c.services.gameServices();
    g.Activate();
    // Starts as true, so the check for false also proves that the callback ran, and that it ran
    // before ReportScore returned.
    bool ok = true;
    g.ReportScore(1, "A", [&ok](bool s) { ok = s; });
    EXPECT_FALSE(ok) << "not signed in yet";
    bool signedIn = false;
    g.Authenticate([&signedIn](bool s) { signedIn = s; });
    EXPECT_TRUE(signedIn);
    // A score packs points and seconds as points * 1000 + seconds: 5400073 is 5400 points and 73
    // seconds, listed as 1:13.
    g.ReportScore(5400073, "A", [&ok](bool s) { ok = s; });
    EXPECT_TRUE(ok);
    // Lower than the same player's 5400073, so it must not show up in the list. A report may also
    // go without a callback.
    g.ReportScore(2000120, "A", nullptr);
    g.ReportScore(1000060, "B", nullptr);
    g.ReportScore(7, tuzak, nullptr);
  }
  {
    // A second start on the same file: Ayşe's scores must come from the database, as nothing is
    // reported for her in this run.
    Calistirma c(path, kT0, {});
    // Another player on the same database handle gives board A two rows to rank. The handle
    // belongs to c.store, so this object has to go before c does.
    platform::SqliteGameServices other(c.store.Handle(), u"Mehmet");
    other.Authenticate(nullptr);
    other.ReportScore(6000010, "A", nullptr);
    platform::SqliteGameServices& g = c.services.gameServices();
    // Gives a board its heading; the board left without a name appears under its id.
    g.NameBoard("A", u"14 Soru");
    g.NameBoard("B", u"7 Soru");
    g.ShowLeaderboardUI();
    const platform::Overlay* o = c.engine.overlays().Top();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, platform::Overlay::Kind::Leaderboard);
    EXPECT_TRUE(o->blocksGame);
    const std::vector<std::u16string> lines = {u"14 Soru",
                                               u"1. Mehmet   6000 puan, 0:10",
                                               u"2. Ayşe   5400 puan, 1:13",
                                               u"",
                                               u"7 Soru",
                                               u"1. Ayşe   1000 puan, 1:00",
                                               u"",
                                               platform::FromUtf8(tuzak),
                                               u"1. Ayşe   0 puan, 0:07"};
    EXPECT_EQ(o->lines, lines);
  }
}

// The starting records are reported to the game's two boards as the ones to beat; nobody set
// them, so the screen lists only the player's own scores.
TEST(MasaustuTablo, TheStartingRecordsAreNoOnesScore) {
  TempFile file("baslangic");
  Calistirma c(file.path, kT0, {});
  platform::SqliteGameServices& g = c.services.gameServices();
  g.Authenticate(nullptr);
  g.NameBoard(TabloKimlikleri::leaderboard_14_soru__en_iyiler, u"14 Soru");
  g.NameBoard(TabloKimlikleri::leaderboard_7_soru__en_iyiler, u"7 Soru");
  // The starting records arrive through the same call as a played score. Board "B" in the test
  // above lists 1000060 as a score, so leaving it out here depends on the game's own board ids.
  g.ReportScore(2000120, TabloKimlikleri::leaderboard_14_soru__en_iyiler, nullptr);
  g.ReportScore(1000060, TabloKimlikleri::leaderboard_7_soru__en_iyiler, nullptr);
  g.ShowLeaderboardUI();
  ASSERT_NE(c.engine.overlays().Top(), nullptr);
  EXPECT_EQ(c.engine.overlays().Top()->lines,
            (std::vector<std::u16string>{u"14 Soru", u"Henüz skor yok", u"", u"7 Soru",
                                         u"Henüz skor yok"}));
  // Closed so that the Top() read further down is the second screen and not this one.
  c.engine.overlays().Close(c.engine.overlays().Top()->id);
  // Records the player set: a fast game's, and the normal one's starting score with more time
  // left.
  g.ReportScore(2400041, TabloKimlikleri::leaderboard_7_soru__en_iyiler, nullptr);
  // The same 2000 points as the starting record with 130 seconds instead of 120: ten seconds are
  // enough to make it the player's own.
  g.ReportScore(2000130, TabloKimlikleri::leaderboard_14_soru__en_iyiler, nullptr);
  g.ShowLeaderboardUI();
  EXPECT_EQ(c.engine.overlays().Top()->lines,
            (std::vector<std::u16string>{u"14 Soru", u"1. Ayşe   2000 puan, 2:10", u"", u"7 Soru",
                                         u"1. Ayşe   2400 puan, 0:41"}));
}

TEST(MasaustuTablo, StoreWithoutAFileStillKeepsScoresForTheRun) {
  // No directory can be made under /proc, so the store can't open its file and has to do without
  // one.
  platform::SqlitePreferenceStore store("/proc/dorvanti-no-such-dir/prefs.sqlite");
  ASSERT_FALSE(store.Durable());
  platform::DesktopServices services(store, nullptr);
  platform::SqliteGameServices& g = services.gameServices();
  g.Authenticate(nullptr);
  g.ReportScore(5400073, "A", nullptr);
  ASSERT_EQ(g.Best("A").size(), 1u);
  EXPECT_EQ(g.Best("A")[0].value, 5400073);
}

// ---- the simulated ad network ---------------------------------------------------------------

class SimuleReklamTest : public ::testing::Test {
 protected:
  SimuleReklamTest() {
    device.logToStderr = false;
    engine.services().device = &device;
  }
  // Steps frames of 0.02 s. Adding 0.5 rounds to the nearest count, so a quotient a hair under 70
  // still gives 70 steps for 1.4 s.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / 0.02 + 0.5); ++i) engine.StepHeadless();
  }
  platform::HeadlessDevice device;
  platform::Engine engine;
};

TEST_F(SimuleReklamTest, AnswersAfterItsDelayWithItsFillRate) {
  // Both networks answer after 1.5 s. Fill rates of 1.0 and 0.0 take chance out of it: the first
  // has to bring an ad, the second an error.
  platform::SimulatedAdNetwork full({1.5, 1.0, 5, 3}), empty({1.5, 0.0, 5, 3});
  std::shared_ptr<platform::InterstitialAd> ad;
  std::string error = "none yet";
  full.LoadInterstitial(full.TestUnitId(platform::AdFormat::Interstitial), {},
                        [&ad](auto a, const platform::AdError*) { ad = a; });
  // The starting text and the fallback text tell a missing answer from an answer without an error
  // object.
  empty.LoadInterstitial("unit-7", {}, [&error](auto, const platform::AdError* e) {
    error = e ? e->message : "no error object";
  });
  // 1.4 s and then 1.6 s in all bracket the delay of 1.5 s: no ad just before it, an ad just
  // after.
  Seconds(1.4);
  EXPECT_EQ(ad, nullptr);
  Seconds(0.2);
  ASSERT_NE(ad, nullptr);
  EXPECT_TRUE(ad->CanShowAd());
  EXPECT_EQ(error, "No fill");
  bool closed = false;
  ad->onAdFullScreenContentClosed = [&closed] { closed = true; };
  ad->Show();
  // An ad can be shown once; showing another takes a new load.
  EXPECT_FALSE(ad->CanShowAd());
  const platform::Overlay* o = engine.overlays().Top();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind, platform::Overlay::Kind::Interstitial);
  EXPECT_TRUE(o->blocksGame);
  // A house card of the game's own, never a test ad with its unit id.
  EXPECT_EQ(o->title, u"Hızlı oyunu denedin mi?");
  for (const std::u16string& t : o->lines) {
    const std::string line = platform::ToUtf8(t);
    EXPECT_EQ(line.find("unit"), std::string::npos) << line;
    // Without its first letter the word is found as "Test" and as "test".
    EXPECT_EQ(line.find("est"), std::string::npos) << line;
  }
  engine.overlays().Close(o->id);
  EXPECT_TRUE(closed);
}

// In turn, but never the card of the mode just played.
TEST_F(SimuleReklamTest, InterstitialSlotsShowTheGamesOwnCardsInTurn) {
  const std::u16string fast = u"Hızlı oyunu denedin mi?", normal = u"14 soruluk büyük yarış",
                       boards = u"Rekorların sıralamada";
  // With harfArti at 0.5 the normal card is left out, with 1.0 the fast one; four rounds go
  // through the two remaining cards twice.
  struct Case {
    float harfArti;
    std::vector<std::u16string> want;
  } cases[] = {{0.5f, {fast, boards, fast, boards}}, {1.0f, {normal, boards, normal, boards}}};
  for (const Case& c : cases) {
    Oyun::harfArti = c.harfArti;
    platform::SimulatedAdNetwork net({0.1, 1.0, 5, 3});
    std::vector<std::u16string> titles;
    for (int i = 0; i < 4; ++i) {
      std::shared_ptr<platform::InterstitialAd> ad;
      net.LoadInterstitial("unit-7", {}, [&ad](auto a, const platform::AdError*) { ad = a; });
      Seconds(0.2);
      ASSERT_NE(ad, nullptr);
      ad->Show();
      const platform::Overlay* o = engine.overlays().Top();
      ASSERT_NE(o, nullptr);
      titles.push_back(o->title);
      engine.overlays().Close(o->id);
    }
    EXPECT_EQ(titles, c.want) << c.harfArti;
  }
  // harfArti is static and outlives this test, so it is put back for the tests that follow in the
  // same process.
  Oyun::harfArti = 0.5f;
}

TEST_F(SimuleReklamTest, RewardedAdRewardsAfterItsCountdownThenCloses) {
  platform::SimulatedAdNetwork net({0.5, 1.0, 5, 3});
  // The first round waits out the countdown and earns the reward before the close; the second
  // closes at once and gets only the close event.
  for (bool waitCountdown : {true, false}) {
    std::shared_ptr<platform::RewardedAd> ad;
    net.LoadRewarded("unit-7", {}, [&ad](auto a, const platform::AdError*) { ad = a; });
    Seconds(0.6);
    ASSERT_NE(ad, nullptr);
    std::vector<std::string> events;
    ad->onAdFullScreenContentClosed = [&events] { events.push_back("closed"); };
    ad->Show([&events](const platform::AdReward&) { events.push_back("reward"); });
    const platform::Overlay* o = engine.overlays().Top();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, platform::Overlay::Kind::Rewarded);
    // The countdown of 5 s is the network's third option, measured on the engine's real time.
    EXPECT_NEAR(o->closableAt - engine.GetClock().RealTime(), 5.0, 1e-9);
    if (waitCountdown) Seconds(5.1);  // the game stands still; real time goes on
    engine.overlays().Close(o->id);
    const std::vector<std::string> expected = waitCountdown
                                                  ? std::vector<std::string>{"reward", "closed"}
                                                  : std::vector<std::string>{"closed"};
    EXPECT_EQ(events, expected);
  }
}

TEST_F(SimuleReklamTest, ReleasedAdAnswersThatItCannotBeShown) {
  platform::SimulatedAdNetwork net({0.1, 1.0, 5, 3});
  std::shared_ptr<platform::InterstitialAd> ad;
  net.LoadInterstitial("unit-7", {}, [&ad](auto a, const platform::AdError*) { ad = a; });
  Seconds(0.2);
  ASSERT_NE(ad, nullptr);
  std::string failure;
  ad->onAdFullScreenContentFailed = [&failure](const platform::AdError& e) { failure = e.message; };
  ad->Destroy();
  EXPECT_FALSE(ad->CanShowAd());
  ad->Show();
  // Gives an event that is raised late the time to arrive before its absence is checked.
  Seconds(0.1);
  EXPECT_EQ(engine.overlays().Top(), nullptr);
  EXPECT_TRUE(failure.empty()) << "a released ad raises no events";
}

TEST_F(ServisTest, DesktopAdsReachTheGameByThemselves) {
  platform::SimulatedAdNetwork sim({1.5, 1.0, 5, 3});
  // Takes the place of the driver's fake before "start", so the requests the game makes on
  // starting go to the simulated network.
  engine().services().ads = &sim;
  Run({"start"});
  Seconds(1.4);
  EXPECT_FALSE(ReklamYonetici::RewardedReklamHazirMi());
  Seconds(0.2);
  EXPECT_TRUE(ReklamYonetici::RewardedReklamHazirMi());
  EXPECT_TRUE(ReklamYonetici::InterstitialHazirMi());
  EXPECT_TRUE(obj("goDegistirKazanBtn").ActiveSelf());
  const int32_t stock = Oyun::iDegistir;
  Run({"press goDegistirKazanBtn"});
  const platform::Overlay* o = engine().overlays().Top();
  ASSERT_NE(o, nullptr);
  Seconds(5.1);
  engine().overlays().Close(o->id);
  EXPECT_EQ(Oyun::iDegistir, stock + 1);
  Seconds(1.6);  // the closed ad's follow-up request is answered
  EXPECT_TRUE(ReklamYonetici::RewardedReklamHazirMi());
}

namespace {
// Kills this process at the `at`-th statement the store runs.
int KillAtStatement(unsigned, void* ctx, void*, void*) {
  int* left = static_cast<int*>(ctx);
  // With 2 in the counter two statements pass and the third kills. SIGKILL can't be caught, so
  // neither destructors nor a rollback run and the file stays as it was at that moment.
  if ((*left)-- == 0) ::kill(::getpid(), SIGKILL);
  return 0;
}
}  // namespace

TEST(MasaustuHatirlat, AStartKilledHalfwayThroughTheSeriesLeavesTheNextStartAWholeOne) {
  TempFile file("hatirlat_kill");
  bool finished = false;
  for (int at = 0; at < 120 && !finished; ++at) {
    // Each round begins with no file; a series left by the round before would give the child
    // nothing to write.
    file.Remove();
    pid_t pid = ::fork();
    if (pid == 0) {
      // The child opens its own connection after the fork, as SQLite connections must not be
      // carried across one. Tracing is set up after this start, so only the statements of Hatirlat
      // are counted.
      Calistirma c(file.path, kT0, {20, 5, 2026});
      int left = at;
      sqlite3_trace_v2(c.store.Handle(), SQLITE_TRACE_STMT, KillAtStatement, &left);
      c.Hatirlat();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // True only when the child reached _exit, so the kill point lay past its last statement and
    // all earlier points have been tried.
    finished = WIFEXITED(status);
    // A later start on the same day finds either the whole series or none and makes it.
    Calistirma c(file.path, kT0 + kSaat, {20, 5, 2026});
    c.Hatirlat();
    EXPECT_EQ(c.services.notifications().Pending().size(), 8u) << "killed at statement " << at;
  }
  // Fails if 120 rounds weren't enough to get past the last statement, which would leave kill
  // points untried.
  EXPECT_TRUE(finished);
}

TEST(MasaustuTablo, ABoardKeepsEveryPlayersBestAndItsLatestReportsNotEveryOne) {
  TempFile file("tablo_kisa");
  Calistirma c(file.path, kT0, {});
  platform::SqliteGameServices& g = c.services.gameServices();
  g.Authenticate(nullptr);
  platform::SqliteGameServices other(c.store.Handle(), u"Mehmet");
  other.Authenticate(nullptr);
  other.ReportScore(1000100, "A", nullptr);  // a second player's only report, long ago
  g.ReportScore(9800300, "A", nullptr);      // the best, long ago
  // 300 reports push both earlier ones far out of the latest 50, and none of them beats 9800300.
  for (int v = 0; v < 300; ++v) g.ReportScore(2000000 + v, "A", nullptr);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(c.store.Handle(), "SELECT count(*) FROM leaderboard_scores", -1, &s,
                               nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  // Of 302 reports, 50 stay as the latest and 2 as the players' bests.
  EXPECT_EQ(sqlite3_column_int(s, 0), 52);  // both bests and the latest 50
  sqlite3_finalize(s);
  auto best = g.Best("A");
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].value, 9800300);
  EXPECT_EQ(best[1].value, 1000100);
}
