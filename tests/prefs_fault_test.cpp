// Saved data under real faults: a kill between the writes of a group, a disk that fills and a
// read-only folder (locks are in prefs_fault_lock_test.cpp, files of other kinds and shapes in
// prefs_fault_file_test.cpp).
#include "prefs_fault_fixture.h"

using namespace prefs_fault;

namespace {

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

}  // namespace
