// Saved data in files the game did not leave as it wants them: a FIFO, a link to nothing, journals
// left unwritable, files of an older shape or edited by hand, the format every later version must
// keep loading, and what of a stored text reaches the log.
#include "prefs_fault_fixture.h"

using namespace prefs_fault;

namespace {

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
  if (GetParam().keepsCopy) {
    EXPECT_EQ(Pragma(db, GetParam().copy), 1);
  }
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
