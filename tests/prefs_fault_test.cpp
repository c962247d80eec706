// Saved data under real faults: a kill between the writes of a group, a disk that fills, a
// read-only folder, a lock held by another program, a FIFO in the store's place, files of an
// older shape or edited by hand, and the format every later version must keep loading.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "engine/text.h"
#include "game/istatistik.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "json_reader.h"
#include "local/desktop_services.h"
#include "local/prefs_sqlite.h"
#include "platform/notifications.h"

namespace fs = std::filesystem;
using kayit::M;
using platform::SqlitePreferenceStore;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void Sql(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << sql << ": " << (error ? error : "");
  sqlite3_free(error);
}

// A file made with the sqlite3 library alone, as another program or an older game would.
void MakeFile(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Sql(db, sql);
  sqlite3_close(db);
}

int Pragma(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  int v = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    v = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  return v;
}

// A game run in this process, driven by script lines, logging into `log`.
struct GameRun {
  std::ostringstream out, err;
  Driver driver{out, err};
  GameRun() { driver.device().logToStderr = false; }
  bool Steps(const std::vector<std::string>& lines) {
    for (auto& l : lines)
      if (!driver.Step(l, ++line)) return false;
    return true;
  }
  int Count(const std::string& needle) const {
    int n = 0;
    for (auto& [level, text] : const_cast<Driver&>(driver).device().logLines)
      n += text.find(needle) != std::string::npos;
    return n;
  }
  SqlitePreferenceStore& store() {
    return dynamic_cast<SqlitePreferenceStore&>(driver.engine().prefs());
  }
  int line = 0;
};

class FaultTest : public ::testing::Test {
 public:
  FaultTest() {
    std::string pattern = (fs::temp_directory_path() / "dorvanti-faults-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    path = dir + "/prefs.sqlite";
  }
  ~FaultTest() override {
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  // A small file system of its own at `at`, so that it can be filled or made read-only.
  bool Mount(const std::string& at, const char* size) {
    fs::create_directories(at);
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
      return false;
    mounts.push_back(at);
    return true;
  }
  // Fills the file system holding `at` to the last byte.
  static void Fill(const std::string& at) {
    std::FILE* f = std::fopen((at + "/filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
    for (int i = 0; i < 64; ++i) {  // the last partial blocks
      std::FILE* g = std::fopen((at + "/filler" + std::to_string(i)).c_str(), "wb");
      if (!g) break;
      bool wrote = std::fwrite(block.data(), 1, 1, g) == 1 && std::fflush(g) == 0;
      std::fclose(g);
      if (!wrote) break;
    }
  }
  static void Unfill(const std::string& at) {
    for (auto& e : fs::directory_iterator(at))
      if (e.path().filename().string().rfind("filler", 0) == 0) fs::remove(e.path());
  }
  std::vector<std::string> Aside(const std::string& in) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(in))
      if (e.path().filename().string().find(".damaged-") != std::string::npos)
        out.push_back(e.path().string());
    return out;
  }
  // The player's file: records 2500 at 1:40 and 1300 at 1:05, three of each joker.
  void MakePlayersFile(const std::string& at) {
    SqlitePreferenceStore s(at);
    platform::PreferenceGroup g(s);
    for (auto [k, v] : std::vector<std::pair<const char*, int32_t>>{{"RkN", 2500},
                                                                    {"ssa", 2500 * M},
                                                                    {"SrN", 100 * M},
                                                                    {"RkH", 1300},
                                                                    {"ssb", 1300 * M},
                                                                    {"SrH", 65 * M},
                                                                    {"yarS", 3 * M},
                                                                    {"degS", 3 * M},
                                                                    {"fYU", 0},
                                                                    {"destek", 0}})
      s.SetInt(k, v);
  }

  std::string dir, path;
  std::vector<std::string> mounts;
};

// ---- a kill between the writes of a group -------------------------------------------------

// Kills this process when the store is about to run its `at`-th statement counted from the
// first one that names one of the group's keys.
struct Killer {
  std::vector<std::string> keys;
  int at = 0;
  int seen = -1;
};

int KillAt(unsigned, void* ctx, void* stmt, void*) {
  auto* k = static_cast<Killer*>(ctx);
  char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
  const std::string text = sql ? sql : "";
  sqlite3_free(sql);
  if (k->seen < 0)
    for (auto& key : k->keys)
      if (text.find("'" + key + "'") != std::string::npos) k->seen = 0;
  if (k->seen >= 0 && k->seen++ == k->at) ::kill(::getpid(), SIGKILL);
  return 0;
}

struct Group {
  const char* name;
  std::vector<std::string> setup;   // run before the kill is armed
  std::vector<std::string> action;  // the steps that write the group
  std::vector<std::string> keys;
  // Whether the file holds the group's new values; `whole` whether it holds all or none.
  std::function<bool(SqlitePreferenceStore&)> landed, whole;
};

class GroupKillTest : public FaultTest, public ::testing::WithParamInterface<Group> {};

TEST_P(GroupKillTest, AKillAtAnyStatementLeavesAllOrNothing) {
  const Group& g = GetParam();
  MakePlayersFile(path);
  const std::string base = ReadAll(path);
  int killed = 0, landed = 0;
  bool finished = false;
  for (int at = 0; at < 40 && !finished; ++at) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << base;
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
    pid_t pid = ::fork();
    if (pid == 0) {
      GameRun r;
      std::vector<std::string> setup = {"store " + path, "seed 3"};
      setup.insert(setup.end(), g.setup.begin(), g.setup.end());
      if (!r.Steps(setup)) ::_exit(3);
      Killer k{g.keys, at};
      sqlite3_trace_v2(r.store().Handle(), SQLITE_TRACE_STMT, KillAt, &k);
      ::_exit(r.Steps(g.action) ? 0 : 4);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the scripted run failed";
      finished = true;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      ++killed;
    }
    SqlitePreferenceStore s(path);
    EXPECT_TRUE(g.whole(s)) << "killed at statement " << at;
    landed += g.landed(s);
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(killed, 0);
  EXPECT_GT(landed, 0);  // the run that was not killed
}

bool Is(SqlitePreferenceStore& s, const char* key, int32_t v) {
  return s.GetInt(key, -1) == v;
}

// The daily #357 finished after one pass, whatever the seconds left.
bool GunBitti(SqlitePreferenceStore& s) {
  const std::u16string g = s.GetString("gSonuc", u"");
  return g.rfind(u"357|0|", 0) == 0 && g.size() > 10 && g.substr(g.size() - 4) == u"|P|1";
}

INSTANTIATE_TEST_SUITE_P(
    Groups, GroupKillTest,
    ::testing::Values(
        Group{"Record",
              {"start"},
              {"play perfect normal 1"},
              {"istat", "degS", "yarS", "RkN", "ssa", "SrN"},
              [](SqlitePreferenceStore& s) { return Is(s, "RkN", 9800); },
              [](SqlitePreferenceStore& s) {
                const bool n = Is(s, "RkN", 9800);
                // The game's statistics come with its record.
                const bool sayildi = s.GetString("istat", u"").rfind(u"1|1,9800,9800,14|", 0) == 0;
                return sayildi == n && Is(s, "ssa", (n ? 9800 : 2500) * M) &&
                       Is(s, "SrN", (n ? 300 : 100) * M) && Is(s, "degS", (n ? 4 : 3) * M) &&
                       Is(s, "yarS", (n ? 4 : 3) * M);
              }},
        Group{"ProductionAward",
              {"set-int fYU " + std::to_string(2399 * M), "start"},
              {"tick 100"},
              {"yarS", "degS"},
              [](SqlitePreferenceStore& s) { return Is(s, "yarS", 4 * M); },
              [](SqlitePreferenceStore& s) {
                const bool n = Is(s, "yarS", 4 * M);
                const int32_t fYU = s.GetInt("fYU", -1);
                return Is(s, "degS", (n ? 4 : 3) * M) && (n ? fYU < 10 * M : fYU >= 2399 * M);
              }},
        Group{"SupportAnswer",
              {"start", "play perfect normal 1", "press goOyunBitti/MenuButon"},
              {"press @DestekButon destek ol"},
              {"destek", "yarS"},
              [](SqlitePreferenceStore& s) { return Is(s, "destek", 2); },
              [](SqlitePreferenceStore& s) {
                return Is(s, "yarS", (Is(s, "destek", 2) ? 6 : 4) * M);
              }},
        // A daily's start spends the day's try and counts its streak at once.
        Group{"DailyStart",
              {"start"},
              {"press @GunlukOyunaBasla"},
              {"gSon", "gSonuc", "istat"},
              [](SqlitePreferenceStore& s) { return Is(s, "gSon", 357); },
              [](SqlitePreferenceStore& s) {
                const bool n = Is(s, "gSon", 357);
                return n == (s.GetString("gSonuc", u"") == u"357|0|150||0") &&
                       n == (s.GetString("istat", u"").find(u"|1,1,357|") != std::u16string::npos);
              }},
        // Its end: the result finished and its words right counted together.
        Group{"DailyEnd",
              {"start", "press @GunlukOyunaBasla", "tick 100", "press @PasButon", "tick 300"},
              {"press @MenuButon"},
              {"gSonuc", "istat"},
              [](SqlitePreferenceStore& s) { return GunBitti(s); },
              [](SqlitePreferenceStore& s) {
                const std::u16string i = s.GetString("istat", u"");
                const bool sayildi =
                    i.size() > 16 && i.substr(i.size() - 16) == u"|1,0,0,0,0,0,0,0";
                return sayildi == GunBitti(s);
              }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a full disk, a read-only folder ------------------------------------------------------

class FullDiskTest : public FaultTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FullDiskTest, KeepsTheFileAndEveryValueAndSavesOnceThereIsRoom) {
  const bool atStartUp = GetParam();
  const std::string disk = dir + "/disk";
  if (!Mount(disk, "512k")) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const std::string file = disk + "/prefs.sqlite";
  MakePlayersFile(file);
  const std::string before = ReadAll(file);
  if (atStartUp) Fill(disk);

  GameRun r;
  ASSERT_TRUE(r.Steps({"store " + file, "start"}));
  EXPECT_EQ(r.driver.sahne().oyun->rekorNormal, 2500);
  EXPECT_TRUE(Aside(disk).empty());
  if (atStartUp) {
    EXPECT_EQ(ReadAll(file), before);
  } else {
    Fill(disk);  // the disk fills during the run
  }

  // Sets on the full disk: every value stays in this run, each failed key said once.
  ASSERT_TRUE(r.Steps({"press goMenu/SesButon", "press goMenu/SesButon"}));
  EXPECT_EQ(r.Count("cannot save preference 'sss'"), 1);
  ASSERT_TRUE(r.Steps({"play perfect normal 1", "press goOyunBitti/MenuButon"}));
  EXPECT_EQ(r.driver.sahne().oyun->rekorNormal, 9800);
  EXPECT_GT(r.store().Waiting(), 0u);
  EXPECT_EQ(r.Count("cannot save preference 'RkN'"), 1);
  // "Sonra hatırlat" counts as given: the panel does not come back at the next press.
  platform::GameObject* destek = r.driver.engine().Find("goDestek");
  ASSERT_TRUE(destek && destek->ActiveSelf());
  ASSERT_TRUE(r.Steps({"press @DestekButon sonra hatırlat", "press goOyunBitti/MenuButon"}));
  EXPECT_FALSE(destek->ActiveSelf());
  ASSERT_TRUE(r.Steps({"tick 100"}));
  EXPECT_EQ(Oyun::oyunDurumu, 1);

  // Room again: the next set writes everything that waited.
  Unfill(disk);
  ASSERT_TRUE(r.Steps({"press goMenu/SesButon"}));
  EXPECT_EQ(r.store().Waiting(), 0u);
  SqlitePreferenceStore after(file);
  EXPECT_EQ(after.GetInt("RkN", 0), 9800);
  EXPECT_EQ(after.GetInt("ssa", 0), 9800 * M);
  EXPECT_EQ(after.GetInt("destek", 0), 1);
  EXPECT_EQ(after.GetInt("sss", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDiskTest, ::testing::Values(true, false), [](const auto& info) {
  return std::string(info.param ? "AtStartUp" : "DuringTheRun");
});

TEST_F(FaultTest, ADailyWhoseTryCannotBeStoredSaysSoAndIsPlayedAsPractice) {
  const std::string disk = dir + "/disk";
  if (!Mount(disk, "512k")) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const std::string file = disk + "/prefs.sqlite";
  MakePlayersFile(file);
  {
    GameRun r;
    ASSERT_TRUE(r.Steps({"store " + file, "start"}));
    Fill(disk);  // full until the game closes
    ASSERT_TRUE(r.Steps({"press @GunlukOyunaBasla"}));
    // Said before the first question, which waits behind it.
    const platform::Overlay* o = r.driver.engine().overlays().Top();
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->lines.size(), 1u);
    EXPECT_EQ(o->lines[0], u"Bu deneme kaydedilemiyor; alıştırma olarak oynanır");
    EXPECT_TRUE(o->blocksGame);
    EXPECT_FALSE(Oyun::gunlukSayili);
    r.driver.engine().overlays().Close(o->id);
    ASSERT_TRUE(r.Steps({"tick 100", "press @PasButon", "tick 300", "press @MenuButon"}));
    EXPECT_EQ(r.Count("played as practice"), 1);
  }
  Unfill(disk);
  // The next start still has the day's try.
  SqlitePreferenceStore s(file);
  EXPECT_EQ(s.GetInt("gSon", 0), 0);
  EXPECT_EQ(s.GetString("gSonuc", u""), u"");
  GameRun again;
  ASSERT_TRUE(again.Steps({"store " + file, "start", "press @GunlukOyunaBasla"}));
  EXPECT_TRUE(Oyun::gunlukSayili);
  EXPECT_EQ(again.driver.engine().overlays().Top(), nullptr);
  EXPECT_EQ(again.store().GetInt("gSon", 0), 357);
}

TEST_F(FaultTest, AReadOnlyFolderIsReadAndLeftAsItIs) {
  const std::string disk = dir + "/disk";
  if (!Mount(disk, "512k")) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const std::string file = disk + "/prefs.sqlite";
  MakePlayersFile(file);
  ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  const std::string before = ReadAll(file);

  GameRun r;
  ASSERT_TRUE(r.Steps({"store " + file, "start", "press goMenu/SesButon", "dump"}));
  EXPECT_EQ(r.driver.sahne().oyun->rekorNormal, 2500);
  EXPECT_EQ(r.driver.sahne().oyun->rekorHizli, 1300);
  EXPECT_EQ(r.store().GetInt("sss", 0), 1);  // the switch holds for this run
  EXPECT_EQ(r.Count("damaged"), 0);
  EXPECT_EQ(ReadAll(file), before);
  EXPECT_TRUE(Aside(disk).empty());
}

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
  if (!GetParam().midRun)
    EXPECT_LT(started, floor + std::chrono::milliseconds(SqlitePreferenceStore::kWaitMs * 3 / 2))
        << std::chrono::duration<double>(started).count() << " s, floor "
        << std::chrono::duration<double>(floor).count() << " s";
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
      if (!r.Steps({"store " + path, "online 0", "start"})) ::_exit(3);
      int records = 0;
      for (int i = 0; i < kGames; ++i) {
        if (!r.Steps({"play perfect " + std::string(mode) + " 1"})) ::_exit(4);
        records += r.driver.engine().Find("goKupa")->ActiveSelf();
        if (!r.Steps({"press goOyunBitti/MenuButon"})) ::_exit(5);
        if (r.driver.engine().Find("goDestek")->ActiveSelf() &&
            !r.Steps({"press @DestekButon destek olma"}))
          ::_exit(6);
      }
      ::_exit(100 + records);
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

// ---- things that are not a store file ------------------------------------------------------

TEST_F(FaultTest, AFifoOrADeviceIsLeftAloneAndNamedOnTheCommandLineIsAnError) {
  const std::string fifo = dir + "/prefs.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& p : {fifo, std::string("/dev/null")}) {
    std::vector<std::string> log;
    {
      SqlitePreferenceStore s(p, [&](const std::string& m) { log.push_back(m); });
      EXPECT_TRUE(s.NotAFile()) << p;
      s.SetInt("RkN", 2600);
      EXPECT_EQ(s.GetInt("RkN", 0), 2600);  // kept in memory
    }
    ASSERT_EQ(log.size(), 1u) << p;
    EXPECT_NE(log[0].find("not a regular file"), std::string::npos) << log[0];
  }
  struct stat st;
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(Aside(dir).empty());
  EXPECT_TRUE(fs::exists("/dev/null") && !fs::exists("/dev/null.damaged-1"));

#ifdef DORVANTI_DESKTOP_APP
  const std::string app = "timeout 20 '" + std::string(DORVANTI_DESKTOP_APP) + "' --store '" +
                          fifo + "' --quit-after 1 2> '" + dir + "/app.txt'";
  EXPECT_EQ(WEXITSTATUS(std::system(app.c_str())), 1);
  EXPECT_NE(ReadAll(dir + "/app.txt").find("--store " + fifo + " is not a regular file"),
            std::string::npos)
      << ReadAll(dir + "/app.txt");
#endif
  std::ofstream(dir + "/script.txt") << "store " << fifo << "\nstart\n";
  const std::string cmd = "timeout 20 '" + std::string(DORVANTI_HEADLESS) + "' '" + dir +
                          "/script.txt' 2> '" + dir + "/err.txt'";
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadAll(dir + "/err.txt").find("line 1: store " + fifo + " is not a regular file"),
            std::string::npos)
      << ReadAll(dir + "/err.txt");
}

// ---- older files, edited files, the format ----------------------------------------------------

// ---- files that stayed unwritable after the fault was gone -----------------------------------

TEST_F(FaultTest, JournalsMadeWhileTheFileWasReadOnlyDoNotKeepSavesOutOnceItIsWritable) {
  // Root ignores file modes, so the game runs as an unprivileged user, as a player would.
  if (std::system("command -v setpriv > /dev/null") != 0) GTEST_SKIP() << "no setpriv";
  MakePlayersFile(path);
  ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
  std::ofstream(dir + "/script.txt") << "store " << path << "\nstart\npress goMenu/SesButon\n";
  auto run = [&](const std::string& err) {
    const std::string cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                            std::string(DORVANTI_HEADLESS) + "' '" + dir + "/script.txt' > /dev/null 2> '" +
                            dir + "/" + err + "'";
    return std::system(cmd.c_str());
  };
  ASSERT_EQ(run("readonly.txt"), 0);
  const std::string refused = ReadAll(dir + "/readonly.txt");
  // SQLite's own reason, not the text left after the rollback.
  EXPECT_NE(refused.find("cannot save preference 'sss' to " + path +
                         " (attempt to write a readonly database)"),
            std::string::npos)
      << refused;
  EXPECT_EQ(refused.find("not an error"), std::string::npos) << refused;
  struct stat st;
  ASSERT_EQ(::stat((path + "-shm").c_str(), &st), 0) << "the read-only run left no -shm";
  EXPECT_EQ(st.st_mode & 0777, 0400u);

  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);  // the player mends the file's mode
  ASSERT_EQ(run("writable.txt"), 0);
  EXPECT_EQ(ReadAll(dir + "/writable.txt").find("cannot save"), std::string::npos)
      << ReadAll(dir + "/writable.txt");
  SqlitePreferenceStore s(path);
  EXPECT_EQ(s.GetInt("sss", 0), 1);
  EXPECT_EQ(s.GetInt("RkN", 0), 2500);
}

struct Shape {
  const char* name;
  const char* sql;   // the hand-made table
  bool keepsCopy;    // something of it cannot be carried over and stays in a copy table
  const char* copy;  // a query on that copy, answering 1
};

class ShapeTest : public FaultTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(ShapeTest, IsBroughtToTodaysShapeKeepingEveryValueAndSavesLand) {
  MakeFile(path, GetParam().sql);
  GameRun r;
  ASSERT_TRUE(r.Steps({"store " + path, "start", "press goMenu/SesButon"}));
  EXPECT_EQ(r.driver.sahne().oyun->rekorNormal, 2500);
  EXPECT_EQ(Oyun::iYardim, 3);
  EXPECT_EQ(r.store().Waiting(), 0u);
  EXPECT_EQ(r.Count("cannot"), 0);
  EXPECT_EQ(r.Count("damaged"), 0);
  EXPECT_EQ(r.Count("kept as table prefs_kept"), GetParam().keepsCopy ? 1 : 0);
  sqlite3* db = r.store().Handle();
  EXPECT_EQ(Pragma(db, "SELECT count(*) FROM pragma_table_info('prefs')"), 4);
  EXPECT_EQ(Pragma(db, "SELECT pk FROM pragma_table_info('prefs') WHERE name = 'key'"), 1);
  EXPECT_EQ(Pragma(db, "PRAGMA user_version"), 1);
  if (GetParam().keepsCopy) EXPECT_EQ(Pragma(db, GetParam().copy), 1);
  EXPECT_TRUE(Aside(dir).empty());
  ASSERT_TRUE(r.Steps({"play perfect normal 1"}));
  SqlitePreferenceStore s(path);
  EXPECT_EQ(s.GetInt("sss", 0), 1);
  EXPECT_EQ(s.GetInt("RkN", 0), 9800);
}

#define PLAYERS_ROWS                                                                     \
  " VALUES ('RkN', 0, 2500, ''), ('ssa', 0, 3632500, ''), ('SrN', 0, 145300, ''),"     \
  " ('yarS', 0, 4359, ''), ('degS', 0, 4359, '')"

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        // Format 1 without the key's primary key: no save could land ("SQL logic error").
        Shape{"FormatOneWithoutAKey",
              "CREATE TABLE prefs (key TEXT, kind INTEGER, ival INTEGER, sval TEXT);"
              "INSERT INTO prefs (key, kind, ival, sval)" PLAYERS_ROWS ";"
              "PRAGMA user_version = 1",
              false, ""},
        // Format 0 with a row of no kind: the migration stopped at "constraint failed".
        Shape{"FormatZeroWithARowOfNoKind",
              "CREATE TABLE prefs (key TEXT, kind INTEGER, ival INTEGER, sval TEXT);"
              "INSERT INTO prefs (key, kind, ival, sval)" PLAYERS_ROWS ", ('eski', NULL, 5, '')",
              true, "SELECT count(*) FROM prefs_kept WHERE key = 'eski' AND ival = 5"},
        // A column no game made, NOT NULL without a default: every insert failed.
        Shape{"AnExtraNotNullColumn",
              "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
              " ival INTEGER, sval TEXT, sahibi TEXT NOT NULL);"
              "INSERT INTO prefs (key, kind, ival, sval, sahibi)"
              " SELECT column1, column2, column3, column4, 'baska'"
              " FROM (" PLAYERS_ROWS ");"
              "PRAGMA user_version = 1",
              true, "SELECT count(*) = 5 FROM prefs_kept WHERE sahibi = 'baska'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, ALinkToNothingIsLeftAloneSaidInTheLogAndAnErrorOnTheCommandLine) {
  const std::string link = dir + "/prefs.sqlite";
  ASSERT_EQ(::symlink((dir + "/gone/prefs.sqlite").c_str(), link.c_str()), 0);
  std::vector<std::string> log;
  {
    SqlitePreferenceStore s(link, [&](const std::string& m) { log.push_back(m); });
    EXPECT_TRUE(s.NotAFile());
    s.SetInt("RkN", 2600);
    EXPECT_EQ(s.GetInt("RkN", 0), 2600);  // kept in memory
  }
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("is a symbolic link to nothing"), std::string::npos) << log[0];
  EXPECT_FALSE(fs::exists(dir + "/gone"));
  EXPECT_TRUE(fs::is_symlink(link));

  std::ofstream(dir + "/script.txt") << "store " << link << "\nstart\n";
  const std::string cmd = "timeout 20 '" + std::string(DORVANTI_HEADLESS) + "' '" + dir +
                          "/script.txt' 2> '" + dir + "/err.txt'";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 1);
  EXPECT_NE(ReadAll(dir + "/err.txt").find("line 1: store " + link + " is a symbolic link to nothing"),
            std::string::npos)
      << ReadAll(dir + "/err.txt");
#ifdef DORVANTI_DESKTOP_APP
  const std::string app = "timeout 20 '" + std::string(DORVANTI_DESKTOP_APP) + "' --store '" +
                          link + "' --quit-after 1 2> '" + dir + "/app.txt'";
  EXPECT_EQ(WEXITSTATUS(std::system(app.c_str())), 1);
  EXPECT_NE(ReadAll(dir + "/app.txt").find("--store " + link + " is a symbolic link to nothing"),
            std::string::npos)
      << ReadAll(dir + "/app.txt");
#endif
}

TEST_F(FaultTest, TheFirstFormatsFileLoadsWithEveryValueAndIsMigratedForward) {
  // Made by the game before the format had a version; every later version must load it.
  fs::copy_file(std::string(DORVANTI_SOURCE_DIR) + "/tests/fixtures/prefs-format0.sqlite", path);
  const std::vector<std::pair<const char*, platform::PreferenceStore::Value>> expected = {
      {"RkN", 2500},
      {"ssa", 3632500},
      {"SrN", 130760},
      {"RkH", 1300},
      {"ssb", 1888900},
      {"SrH", 72650},
      {"yarS", 7264},
      {"fYU", 1745053},
      {"degS", 4359},
      {"sss", 1},
      {"ssm", 0},
      {"destek", 2},
      {"kogad", 3},
      {"kobmsjtrh", u"25 / 12 / 2026"},
      {"cikan4", u"*10000*10031*10102"},
      {"cikan5", u"*10000*10500"},
      {"cikan7", u"*10000*11300"},
      {"cikan10", u"*10000*12650"},
      {"boş", u"İıĞğÜüŞşÖöÇç"},
      {"en-kucuk", INT32_MIN},
      {"en-buyuk", INT32_MAX},
  };
  std::vector<std::string> log;
  auto s = std::make_unique<SqlitePreferenceStore>(path,
                                                   [&](const std::string& m) { log.push_back(m); });
  EXPECT_TRUE(log.empty());
  auto all = s->All();
  EXPECT_EQ(all.size(), expected.size());
  for (auto& [key, value] : expected) EXPECT_EQ(all[key], value) << key;
  EXPECT_EQ(Pragma(s->Handle(), "PRAGMA user_version"), SqlitePreferenceStore::kFormatVersion);
  EXPECT_EQ(Pragma(s->Handle(), "SELECT count(*) FROM reminders"), 8);
  s.reset();

  // And the game starts from it as the player left it.
  GameRun r;
  ASSERT_TRUE(r.Steps({"store " + path, "start"}));
  Oyun& o = *r.driver.sahne().oyun;
  EXPECT_EQ(o.rekorNormal, 2500);
  EXPECT_EQ(o.rekorSureNormal, 89);  // 130760 is just short of 90 x M
  EXPECT_EQ(o.rekorHizli, 1300);
  EXPECT_EQ(o.rekorSureHizli, 50);
  EXPECT_EQ(Oyun::iYardim, 4);  // 7264 is not a multiple of M: it reads as 4
  EXPECT_EQ(Oyun::iDegistir, 3);
  EXPECT_EQ(Oyun::fYardimUret, 1201.0f);
  EXPECT_TRUE(o.sesKapaliMi);
}

TEST_F(FaultTest, AFileOfALaterVersionKeepsItsVersion) {
  MakePlayersFile(path);
  MakeFile(path, "PRAGMA user_version = 7");
  SqlitePreferenceStore s(path);
  s.SetInt("RkN", 2600);
  EXPECT_EQ(Pragma(s.Handle(), "PRAGMA user_version"), 7);
  EXPECT_EQ(s.GetInt("ssa", 0), 2500 * M);
}

TEST_F(FaultTest, ATableOfAnOlderShapeIsMigratedNotMovedAside) {
  // No primary key on the key, a key written twice, a row without a key.
  MakeFile(path,
           "CREATE TABLE prefs (key TEXT, kind INTEGER, ival INTEGER, sval TEXT);"
           "INSERT INTO prefs VALUES ('RkN', 0, 2400, ''), ('ssa', 0, 3487200, ''),"
           " ('RkN', 0, 2500, ''), (NULL, 0, 5, ''), ('cikan4', 1, 0, '*10000*10044');"
           "UPDATE prefs SET ival = 3632500 WHERE key = 'ssa'");
  std::vector<std::string> log;
  {
    SqlitePreferenceStore s(path, [&](const std::string& m) { log.push_back(m); });
    EXPECT_EQ(s.GetInt("RkN", 0), 2500);
    EXPECT_EQ(s.GetString("cikan4", u""), u"*10000*10044");
    s.SetInt("SrN", 100 * M);
    EXPECT_EQ(s.Waiting(), 0u);
    EXPECT_EQ(Pragma(s.Handle(), "SELECT count(*) FROM prefs"), 4);
    EXPECT_EQ(Pragma(s.Handle(), "PRAGMA user_version"), 1);
  }
  EXPECT_TRUE(Aside(dir).empty());
  for (auto& l : log) EXPECT_EQ(l.find("damaged"), std::string::npos) << l;
  GameRun r;
  ASSERT_TRUE(r.Steps({"store " + path, "start"}));
  EXPECT_EQ(r.driver.sahne().oyun->rekorNormal, 2500);
}

TEST_F(FaultTest, ADumpSkipsRowsWithoutAKey) {
  // A hand-made table that allows a NULL key (the game's own never does).
  MakeFile(path,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER,"
           " sval TEXT); INSERT INTO prefs VALUES (NULL, 0, 1, ''), ('RkN', 0, 2100, '');"
           "PRAGMA user_version = 1");
  std::ofstream(dir + "/script.txt") << "store " << path << "\nstart\ndump\n";
  const std::string cmd = "'" + std::string(DORVANTI_HEADLESS) + "' '" + dir + "/script.txt' > '" +
                          dir + "/out.txt' 2> '" + dir + "/err.txt'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(dir + "/err.txt");
  EXPECT_NE(ReadAll(dir + "/out.txt").find("\"RkN\":2100"), std::string::npos);
  EXPECT_NE(ReadAll(dir + "/err.txt").find("row(s) without a key; skipped"), std::string::npos);
}

TEST_F(FaultTest, ValuesOfTheWrongKindReadAsTheDefaultAndTextsRoundTripWhole) {
  struct Case {
    const char* key;
    const char* row;  // kind, ival, sval
  };
  const Case cases[] = {
      {"metin", "0, 'beş', ''"},             // text in an integer row
      {"genis", "0, 4294974561, ''"},        // wider than 32 bits: not 5 jokers
      {"eksi-genis", "0, -2147483649, ''"},  // just below the 32-bit range
      {"gercel", "0, 3.5, ''"},              // a real number
      {"tur", "7, 1, ''"},                   // a kind no game writes
      {"bos-metin", "1, 0, NULL"},           // a text row without its text
  };
  std::string sql =
      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
      " ival INTEGER, sval TEXT); PRAGMA user_version = 1;";
  for (const Case& c : cases)
    sql += std::string("INSERT INTO prefs VALUES ('") + c.key + "', " + c.row + ");";
  MakeFile(path, sql);
  std::vector<std::string> log;
  SqlitePreferenceStore s(path, [&](const std::string& m) { log.push_back(m); });
  for (const Case& c : cases) {
    EXPECT_EQ(s.GetInt(c.key, 77), 77) << c.key;
    EXPECT_EQ(s.GetString(c.key, u"yok"), u"yok") << c.key;
    s.GetInt(c.key, 0);
  }
  for (const Case& c : cases) {
    int n = 0;
    for (auto& l : log) n += l.find(std::string("'") + c.key + "'") != std::string::npos;
    EXPECT_EQ(n, 1) << c.key;  // once, however often it is read
  }
  const std::u16string withNul = std::u16string(u"önce") + u'\0' + u"sonra";
  s.SetString("nul", withNul);
  SqlitePreferenceStore again(path);
  EXPECT_EQ(again.GetString("nul", u""), withNul);
}

TEST_F(FaultTest, BytesThatAreNotUtf8AreEscapedInTheDumpAndInTheCopyKeptAside) {
  MakeFile(path,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
           " ival INTEGER, sval TEXT); PRAGMA user_version = 1;"
           "INSERT INTO prefs VALUES (CAST(x'6bff' AS TEXT), 0, 5, ''),"
           " ('istat', 1, 0, CAST(x'317cfffe41' AS TEXT))");
  GameRun r;
  ASSERT_TRUE(r.Steps({"store " + path, "start", "play perfect normal 1", "dump"}));
  const std::string out = r.out.str();
  EXPECT_TRUE(platform::IsUtf8(out));
  const size_t at = out.rfind("\"prefs\"");
  ASSERT_NE(at, std::string::npos);
  const size_t from = out.rfind('\n', at) == std::string::npos ? 0 : out.rfind('\n', at) + 1;
  const std::string line = out.substr(from, out.find('\n', at) - from);
  auto dump = platform::JsonReader(line).Read();
  ASSERT_TRUE(dump) << line;
  const platform::Json* prefs = dump->Get("prefs");
  ASSERT_TRUE(prefs);
  EXPECT_TRUE(prefs->Get("k\\xff")) << line;
  // The unreadable figures are kept aside with what their bytes were; new ones replace them.
  SqlitePreferenceStore s(path);
  EXPECT_EQ(s.GetString("istatBozuk", u""), u"1|\\xff\\xfeA");
  EXPECT_EQ(s.GetString("istat", u"").rfind(u"1|1,9800,9800,14|", 0), 0u);
  EXPECT_EQ(r.Count("'istat' holds text that is not UTF-8"), 1);
  EXPECT_EQ(r.Count("unreadable (1|\\\\xff\\\\xfeA)"), 1);  // its backslashes escaped
}

TEST_F(FaultTest, TheStoreItsJournalsAndItsDamagedCopiesAreThePlayersAlone) {
  const mode_t old = ::umask(022);
  auto mode = [](const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0777u;
  };
  {
    SqlitePreferenceStore s(path);
    s.SetInt("RkN", 2100);
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(mode(path + "-wal"), 0600u);
    EXPECT_EQ(mode(path + "-shm"), 0600u);
  }
  const std::string other = dir + "/bozuk.sqlite";
  std::ofstream(other) << std::string(5000, 'z');
  ::chmod(other.c_str(), 0644);
  SqlitePreferenceStore damaged(other);
  ::umask(old);
  std::vector<std::string> aside = Aside(dir);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(mode(aside[0]), 0600u);
  EXPECT_EQ(mode(other), 0600u);
}

// ---- the log ----------------------------------------------------------------------------------

TEST(LogSafeTest, StoredTextCannotForgeALineOrReachTheTerminal) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"*10000*10031", "*10000*10031"},
      {"a\n[error] forged line", "a\\n[error] forged line"},
      {"\x1b[31mkırmızı\r\t\\", "\\u001b[31mkırmızı\\r\\t\\\\"},
      {std::string(400, 'x'), std::string(300, 'x') + "... (400 bytes)"},
      // Cut on a whole letter: ş is two bytes.
      {std::string(299, 'x') + "şş", std::string(299, 'x') + "... (303 bytes)"},
      // Bytes that are not UTF-8 are named, not passed on.
      {"a\xff\xc3(ş\xed\xa0\x80", "a\\xff\\xc3(ş\\xed\\xa0\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::LogSafe(c.in), c.out) << c.in;
}

TEST_F(FaultTest, AStoredHistoryIsLoggedEscapedAndCut) {
  GameRun r;
  ASSERT_TRUE(r.Steps({"set-int sss 1"}));
  // What an edited file can hold, and a set-text line cannot: a line break and an escape.
  r.driver.engine().prefs().SetString(
      "cikan4", u"*10000" + std::u16string(200'000, u'9') + u"\n[error] forged line\x1b]0;x\x07");
  ASSERT_TRUE(r.Steps({"start", "press @OyunaBasla"}));
  for (auto& [level, text] : r.driver.device().logLines) {
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_LT(text.size(), 1000u);
  }
  EXPECT_EQ(r.Count("\\n[error] forged line\\u001b]0;x\\u0007*1"), 1);
}

TEST_F(FaultTest, AHistoryLongerThanAnyGameWritesIsCutOnceToItsNewest42Entries) {
  MakePlayersFile(path);
  std::u16string tail;
  for (int i = 0; i < 42; ++i) tail += u"*1" + platform::Decimal(1000 + i);
  const std::u16string edited = u"*10000" + std::u16string(2'000'000, u'x') + tail;
  {
    SqlitePreferenceStore s(path);
    for (int L = 4; L <= 10; ++L) s.SetString(kayit::GecmisAnahtari(L), edited);
  }
  GameRun r;
  ASSERT_TRUE(r.Steps({"store " + path, "start", "play perfect normal 2"}));
  for (int L = 4; L <= 10; ++L) {
    const std::string key = kayit::GecmisAnahtari(L);
    EXPECT_EQ(r.Count("stored history " + key + " is 2000258 characters long"), 1) << key;
    const std::u16string now = r.store().GetString(key, u"");
    EXPECT_LE(now.size(), kayit::kGecmisEnUzun) << key;
    // Its newest entries are kept, and the games' draws added after them.
    EXPECT_NE(now.find(u"*11041"), std::u16string::npos) << key;
    EXPECT_EQ(now.find(u'x'), std::u16string::npos) << key;
  }
}

}  // namespace
