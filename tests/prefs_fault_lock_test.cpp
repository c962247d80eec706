// Saved data under a lock held by another program, and two copies of the game on one file.
#include "prefs_fault_fixture.h"

using namespace prefs_fault;

namespace {

// ---- a lock held by another program ---------------------------------------------------------

struct Lock {
  const char* name;
  const char* sql;
  // Taken after the game has started, instead of before. (A lock that keeps readers out
  // cannot be taken while the game has the file open.)
  bool midRun;
};

class LockTest : public FaultTest, public ::testing::WithParamInterface<Lock> {};

TEST_P(LockTest, NoLoadOrSaveWaitsLongAndTheSavesLandWhenItGoes) {
  MakePlayersFile(path);
  // The same start-up on a free file, as the floor.
  const std::string free = dir + "/free.sqlite";
  MakePlayersFile(free);
  auto floorStart = std::chrono::steady_clock::now();
  {
    GameRun r;
    ASSERT_TRUE(r.Steps({"store " + free, "start"}));
  }
  const auto floor = std::chrono::steady_clock::now() - floorStart;
  auto run = std::make_unique<GameRun>();
  const auto t0 = std::chrono::steady_clock::now();
  if (GetParam().midRun) {
    ASSERT_TRUE(run->Steps({"store " + path, "start", "tick 10"}));
  }
  // The holder is another process, as another program would be.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    int rc = sqlite3_exec(db, GetParam().sql, nullptr, nullptr, nullptr);
    char c = rc == SQLITE_OK ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  if (!GetParam().midRun) {
    ASSERT_TRUE(run->Steps({"store " + path, "start"}));
  }
  const auto started = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(run->driver.sahne().oyun->rekorNormal, 2500);
  const auto t1 = std::chrono::steady_clock::now();
  ASSERT_TRUE(run->Steps(
      {"press goMenu/SesButon", "press goMenu/MuzikButon", "press @OyunaBasla", "tick 200"}));
  const auto pressed = std::chrono::steady_clock::now() - t1;
  // Each wait is bounded by a quarter second; the margin is for a loaded machine. Start-up
  // waits once at most: a second wait would add another quarter second.
  EXPECT_LT(started, std::chrono::seconds(3));
  if (!GetParam().midRun) {
    EXPECT_LT(started, floor + std::chrono::milliseconds(SqlitePreferenceStore::kWaitMs * 3 / 2))
        << std::chrono::duration<double>(started).count() << " s, floor "
        << std::chrono::duration<double>(floor).count() << " s";
  }
  EXPECT_LT(pressed, std::chrono::seconds(3));
  EXPECT_EQ(run->store().GetInt("sss", 0), 1);
  EXPECT_EQ(run->Count("damaged"), 0);
  EXPECT_TRUE(Aside(dir).empty());
  EXPECT_EQ(run->Count("saves are waiting for it"), 1);

  (void)!::write(release[1], "x", 1);
  ::waitpid(holder, nullptr, 0);
  // Gone: the next set takes every waiting one with it.
  ASSERT_TRUE(run->Steps({"press goOyun_Ust/SesButon", "press goOyun_Ust/SesButon"}));
  EXPECT_EQ(run->store().Waiting(), 0u);
  run.reset();
  SqlitePreferenceStore s(path);
  EXPECT_EQ(s.GetInt("sss", 0), 1);
  EXPECT_EQ(s.GetInt("ssm", 0), 1);
  EXPECT_EQ(s.GetInt("RkN", 0), 2500);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LockTest,
    ::testing::Values(Lock{"WriterAtStartUp",
                           "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES ('x', 0, 1, '')",
                           false},
                      Lock{"WriterDuringTheRun",
                           "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES ('x', 0, 1, '')",
                           true},
                      Lock{"ReadersKeptOutAtStartUp",
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                           " INSERT OR REPLACE INTO prefs VALUES ('x', 0, 1, '')",
                           false}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program holding the file's write lock in a process of its own until released.
class Holder {
 public:
  Holder(const std::string& path, const char* sql) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      char c = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(release[0], &c, 1);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char c = 0;
    held_ = ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
  }
  ~Holder() { Release(); }
  bool held() const { return held_; }
  void Release() {
    if (pid_ <= 0) return;
    (void)!::write(release_, "x", 1);
    ::close(release_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

double Seconds(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST_F(FaultTest, AfterTheFirstWaitNoSaveWaitsAndEverySaveLandsOnceTheLockGoes) {
  // A whole game's saves (each answer, the end, the record) with the file free, as the floor.
  MakePlayersFile(path);
  const std::string free = dir + "/free.sqlite";
  MakePlayersFile(free);
  double floor = 0;
  {
    GameRun r;
    ASSERT_TRUE(r.Steps({"store " + free, "start"}));
    floor = Seconds([&] { ASSERT_TRUE(r.Steps({"play perfect normal 1"})); });
  }
  GameRun r;
  ASSERT_TRUE(r.Steps({"store " + path, "start", "tick 10"}));
  Holder lock(path, "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO prefs VALUES ('x', 0, 1, '')");
  ASSERT_TRUE(lock.held());
  // The first save finds the lock and waits its quarter second once.
  const double first = Seconds([&] { ASSERT_TRUE(r.Steps({"press goMenu/SesButon"})); });
  EXPECT_GE(first, SqlitePreferenceStore::kWaitMs / 1000.0 * 0.9);
  // The game's two dozen saves after it wait for nothing: a wait each would add 6 s. Half a
  // wait is the margin for a loaded machine.
  const double game = Seconds([&] { ASSERT_TRUE(r.Steps({"play perfect normal 1"})); });
  EXPECT_LT(game, floor + SqlitePreferenceStore::kWaitMs / 1000.0 / 2)
      << "floor " << floor << " s";
  EXPECT_EQ(r.driver.sahne().oyun->rekorNormal, 9800);
  EXPECT_GT(r.store().Waiting(), 0u);
  EXPECT_EQ(r.Count("saves are waiting for it"), 1);
  EXPECT_EQ(r.Count("cannot save"), 0);

  lock.Release();
  ASSERT_TRUE(r.Steps({"press goOyunBitti/MenuButon", "press @DestekButon destek olma"}));
  EXPECT_EQ(r.store().Waiting(), 0u);
  SqlitePreferenceStore s(path);
  EXPECT_EQ(s.GetInt("RkN", 0), 9800);
  EXPECT_EQ(s.GetInt("ssa", 0), 9800 * M);
  EXPECT_EQ(s.GetInt("sss", -1), 1);
  EXPECT_EQ(s.GetInt("destek", -1), 2);
  EXPECT_EQ(s.GetString("istat", u"").rfind(u"1|1,9800,9800,14|", 0), 0u);
}

TEST_F(FaultTest, TheLeaderboardAndTheRemindersFollowTheSameRuleUnderALock) {
  MakePlayersFile(path);
  auto store = std::make_unique<SqlitePreferenceStore>(path);
  auto services = std::make_unique<platform::DesktopServices>(*store, nullptr);
  platform::SqliteGameServices& g = services->gameServices();
  g.Authenticate(nullptr);
  g.ReportScore(100, "A", nullptr);
  Holder lock(path, "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO prefs VALUES ('x', 0, 1, '')");
  ASSERT_TRUE(lock.held());
  store->SetInt("sss", 1);  // the one wait
  bool kept = false;
  const double reports = Seconds([&] {
    for (int i = 1; i <= 8; ++i) g.ReportScore(100 + i, "A", [&](bool ok) { kept = ok; });
    platform::Notification n;
    n.title = n.text = n.ticker = u"Dorvanti";
    services->notifications().CancelAll();
    services->notifications().Schedule(3600, n);
  });
  EXPECT_TRUE(kept);
  EXPECT_LT(reports, SqlitePreferenceStore::kWaitMs / 1000.0);
  lock.Release();
  store->SetInt("sss", 0);
  EXPECT_EQ(store->Waiting(), 0u);
  services.reset();
  store.reset();
  SqlitePreferenceStore again(path);
  platform::DesktopServices after(again, nullptr);
  ASSERT_FALSE(after.gameServices().Best("A").empty());
  EXPECT_EQ(after.gameServices().Best("A")[0].value, 108);
  EXPECT_EQ(after.notifications().Pending().size(), 1u);
  EXPECT_EQ(again.GetInt("sss", -1), 0);
}

// ---- two copies of the game on one file ------------------------------------------------------

TEST_F(FaultTest, TwoCopiesOnOneFileKeepEveryGamesFiguresStocksAndRecords) {
  MakePlayersFile(path);
  constexpr int kGames = 40;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> copies;
  for (const char* mode : {"normal", "fast"}) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      char c;
      (void)!::read(go[0], &c, 1);
      // Offline, so that no production award comes between; each record's prize is counted.
      GameRun r;
      // What the copy's store said, and the step it stopped at, for the parent's failure.
      auto end = [&](int code) {
        for (auto& [level, text] : r.driver.device().logLines)
          if (level == platform::LogLevel::Error)
            std::fprintf(stderr, "%s copy: %s\n", mode, text.c_str());
        if (code < 100) std::fprintf(stderr, "%s copy stopped: %s\n", mode, r.err.str().c_str());
        ::_exit(code);
      };
      if (!r.Steps({"store " + path, "online 0", "start"})) end(3);
      int records = 0;
      for (int i = 0; i < kGames; ++i) {
        if (!r.Steps({"play perfect " + std::string(mode) + " 1"})) end(4);
        records += r.driver.engine().Find("goKupa")->ActiveSelf();
        if (!r.Steps({"press goOyunBitti/MenuButon"})) end(5);
        if (r.driver.engine().Find("goDestek")->ActiveSelf() &&
            !r.Steps({"press @DestekButon destek olma"}))
          end(6);
      }
      end(100 + records);
    }
    copies.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // both start at once
  int records = 0;
  for (pid_t pid : copies) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) > 100) << status;
    records += WEXITSTATUS(status) - 100;
  }
  SqlitePreferenceStore s(path);
  istatistik::Istatistik ist;
  ASSERT_TRUE(istatistik::Istatistik::Oku(s.GetString("istat", u""), ist))
      << platform::ToUtf8(s.GetString("istat", u""));
  EXPECT_EQ(ist.normal.oyun, kGames);
  EXPECT_EQ(ist.hizli.oyun, kGames);
  EXPECT_EQ(ist.normal.toplam, int64_t{kGames} * 9800);
  // Every record won one joker of each kind, on top of the player's three.
  EXPECT_EQ(s.GetInt("RkN", 0), 9800);
  EXPECT_EQ(s.GetInt("RkH", 0), 4900);
  EXPECT_EQ(s.GetInt("yarS", 0), (3 + records) * M) << records << " records";
  EXPECT_EQ(s.GetInt("degS", 0), (3 + records) * M);
}

TEST_F(FaultTest, ARecordAnotherCopyMadeIsNeitherLoweredNorPaidTwice) {
  MakePlayersFile(path);
  GameRun first;
  ASSERT_TRUE(first.Steps({"store " + path, "online 0", "start"}));
  ASSERT_EQ(first.driver.sahne().oyun->rekorNormal, 2500);
  // Another copy (a process of its own: the game's state is per process) plays meanwhile:
  // 9800 with the whole 5:00 left, and its prize.
  pid_t pid = ::fork();
  if (pid == 0) {
    GameRun other;
    ::_exit(other.Steps({"store " + path, "online 0", "start", "play perfect normal 1"}) ? 0 : 3);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // This one, which loaded 2500, plays the same game: a tie, no record, no second prize.
  ASSERT_TRUE(first.Steps({"play perfect normal 1"})) << first.err.str();
  Oyun& o = *first.driver.sahne().oyun;
  EXPECT_EQ(o.rekorNormal, 9800);  // the file's, now shown
  EXPECT_FALSE(first.driver.engine().Find("goKupa")->ActiveSelf());
  SqlitePreferenceStore s(path);
  EXPECT_EQ(s.GetInt("RkN", 0), 9800);
  EXPECT_EQ(s.GetInt("SrN", 0), 300 * M);
  EXPECT_EQ(s.GetInt("yarS", 0), 4 * M);
  EXPECT_EQ(s.GetInt("degS", 0), 4 * M);
  istatistik::Istatistik ist;
  ASSERT_TRUE(istatistik::Istatistik::Oku(s.GetString("istat", u""), ist));
  EXPECT_EQ(ist.normal.oyun, 2);
}

}  // namespace
