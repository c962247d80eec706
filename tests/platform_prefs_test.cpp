// The preference stores: what a set leaves on disk, what a damaged file turns into, and what two
// copies of the game writing at once leave behind.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "local/prefs_sqlite.h"
#include "platform/prefs.h"

namespace fs = std::filesystem;
using platform::MemoryPreferenceStore;
using platform::PreferenceStore;
using platform::SqlitePreferenceStore;

namespace {

// Checks the in-memory preference store and the SQLite one, the latter for durability, recovery
// from damaged files and concurrent writers. PrefsFileTest gives each test its own temporary
// folder, and Open() collects the store's messages in `log`, so an empty log means the store had
// nothing to report. Most file tests write through one store, let it close, and read through a new
// one, so the values must come from disk. Forked children stand in for a game that is killed and
// for two copies running at once.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next step opens it.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The members are public because the damage makers further down are plain functions that call
// MakeRealDatabase() from outside the class.
class PrefsFileTest : public ::testing::Test {
 public:
  PrefsFileTest() {
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer.
    std::string pattern = (fs::temp_directory_path() / "dorvanti-prefs-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    path = dir + "/prefs.sqlite";
  }
  // Stores are locals of the test bodies, so they are closed before the folder is removed.
  ~PrefsFileTest() override { fs::remove_all(dir); }

  // The callback holds `this`, so a store must not outlive the fixture. `path` is read at each
  // call, which lets a test change it first.
  std::unique_ptr<SqlitePreferenceStore> Open() {
    return std::make_unique<SqlitePreferenceStore>(
        path, [this](const std::string& m) { log.push_back(m); });
  }
  // Files the store moved aside (journals not counted).
  std::vector<std::string> Aside() const {
    // Returns full paths in directory order, which is unspecified, so callers must not rely on
    // which comes first.
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") &&
          !name.ends_with("-shm"))
        out.push_back(e.path().string());
    }
    return out;
  }
  // A real store with enough keys to span several pages, closed so that it is all in one file.
  void MakeRealDatabase() {
    auto s = Open();
    sqlite3_exec(s->Handle(), "BEGIN", nullptr, nullptr, nullptr);  // one sync, not 300
    // Each value takes 87 bytes in UTF-8, about 26,000 bytes for all 300, which is more than six
    // pages of 4096 bytes. The damage makers need that many pages to cut or overwrite.
    for (int i = 0; i < 300; ++i)
      s->SetString("anahtar" + std::to_string(i), u"değer " + std::u16string(40, u'ş'));
    sqlite3_exec(s->Handle(), "COMMIT", nullptr, nullptr, nullptr);
  }

  std::string dir, path;
  std::vector<std::string> log;
};

// Runs `child` in a forked process; returns its wait status.
int InChild(const std::function<void()>& child) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // The child leaves through _exit, so it never runs the fixture's destructor, which would
    // delete the folder the parent still uses.
    child();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

}  // namespace

TEST(MemoryPreferenceStoreTest, KeepsIntegersAndTextsApart) {
  MemoryPreferenceStore s;
  EXPECT_EQ(s.GetInt("yok", 7), 7);
  EXPECT_EQ(s.GetString("yok", u"boş"), u"boş");
  s.SetInt("a", -3);
  s.SetString("b", u"ğüşiöç");
  EXPECT_EQ(s.GetInt("a", 0), -3);
  EXPECT_EQ(s.GetString("b", u""), u"ğüşiöç");
  // A key read as the other kind is absent.
  EXPECT_EQ(s.GetString("a", u"x"), u"x");
  EXPECT_EQ(s.GetInt("b", 9), 9);
  // Setting a key replaces its value and its kind, so "a" stops being an integer and the store
  // still holds two entries.
  s.SetString("a", u"metin");
  EXPECT_EQ(s.GetInt("a", 5), 5);
  EXPECT_EQ(s.All().size(), 2u);
}

TEST_F(PrefsFileTest, EverySetIsOnDiskWhenItReturns) {
  // The child is killed outright right after its sets: no destructor, no close, no checkpoint.
  int status = InChild([&] {
    SqlitePreferenceStore s(path);
    s.SetInt("RkN", 2500);
    s.SetString("kobmsjtrh", u"23 / 12 / 2026");
    // A second set of the same key: the later value has to survive the kill.
    s.SetInt("RkN", 2600);
    ::kill(::getpid(), SIGKILL);
  });
  // Confirms that the signal ended the child. Had the kill failed, InChild would have exited
  // normally and the store would have been closed in the usual way.
  ASSERT_TRUE(WIFSIGNALED(status));
  auto s = Open();
  EXPECT_EQ(s->GetInt("RkN", 0), 2600);
  EXPECT_EQ(s->GetString("kobmsjtrh", u""), u"23 / 12 / 2026");
  // A journal left behind by a killed process must not be reported as damage.
  EXPECT_TRUE(log.empty());

  // A kill only tests the process; a power cut also needs every commit synced.
  auto pragma = [&](const char* sql) {
    // Runs on the store's own connection, because synchronous is a setting of the connection and
    // not of the file.
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(s->Handle(), sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // When prepare fails, `st` is still null, which finalize accepts. The empty result then fails
    // the comparison.
    sqlite3_finalize(st);
    return out;
  };
  EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(pragma("PRAGMA synchronous"), "2");  // FULL
}

TEST_F(PrefsFileTest, ASecondStoreSeesASetAtOnce) {
  // Both stores stay open throughout, so a set must be visible to the other without reopening, in
  // both directions.
  auto a = Open();
  auto b = Open();
  a->SetInt("degS", 4 * 1453);
  EXPECT_EQ(b->GetInt("degS", 0), 4 * 1453);
  b->SetString("cikan5", u"*10000*10007");
  EXPECT_EQ(a->GetString("cikan5", u""), u"*10000*10007");
}

TEST_F(PrefsFileTest, UnicodeKeysAndTextsRoundTrip) {
  // The bee, U+1F41D, is D83D DC1D in UTF-16 and the four bytes F0 9F 90 9D in UTF-8, so both
  // halves must be converted together.
  const std::vector<std::pair<std::string, std::u16string>> cases = {
      {"kobmsjtrh", u"boş"},
      {"boş", u"İıĞğÜüŞşÖöÇç"},
      {"çığ öşü", u""},
      {"emoji", u"\U0001F41D bal"},  // outside 16 bits: a surrogate pair
      {"uzun", std::u16string(300, u'ğ')},
  };
  {
    auto s = Open();
    for (auto& [key, value] : cases) s->SetString(key, value);
  }
  auto s = Open();
  // The default differs from each stored value, so a lost key cannot pass for the empty text.
  for (auto& [key, value] : cases) EXPECT_EQ(s->GetString(key, u"default"), value) << key;
  EXPECT_EQ(s->All().size(), cases.size());
}

TEST_F(PrefsFileTest, IntegersAndTextsAreKeptApart) {
  {
    auto s = Open();
    s->SetInt("en-kucuk", INT32_MIN);
    s->SetInt("en-buyuk", INT32_MAX);
    // Each of the two "sonra" keys is written as one kind and then the other; the last set decides
    // the kind that reopening finds.
    s->SetInt("sonra-metin", 5);
    s->SetString("sonra-metin", u"beş");
    s->SetString("sonra-sayi", u"altı");
    s->SetInt("sonra-sayi", 6);
  }
  auto s = Open();
  EXPECT_EQ(s->GetInt("en-kucuk", 0), INT32_MIN);
  EXPECT_EQ(s->GetInt("en-buyuk", 0), INT32_MAX);
  EXPECT_EQ(s->GetInt("sonra-metin", -1), -1);  // now a text
  EXPECT_EQ(s->GetString("sonra-metin", u""), u"beş");
  EXPECT_EQ(s->GetString("sonra-sayi", u"yok"), u"yok");  // now an integer
  EXPECT_EQ(s->GetInt("sonra-sayi", 0), 6);
  EXPECT_EQ(s->GetInt("hic-yok", 1453), 1453);
  auto all = s->All();
  // std::get throws if the entry holds the other kind, so this checks the kind as well as the
  // value.
  EXPECT_EQ(std::get<int32_t>(all.at("en-kucuk")), INT32_MIN);
  EXPECT_EQ(std::get<std::u16string>(all.at("sonra-metin")), u"beş");
}

TEST_F(PrefsFileTest, QuotesAndSqlAreStoredLiterally) {
  // Keys and values that would alter a statement if pasted into its text, act as parameters, or
  // match as wildcards. The empty key is an ordinary key too.
  const std::vector<std::pair<std::string, std::u16string>> cases = {
      {"a'b", u"it's"},       {"\"; DROP TABLE prefs; --", u"'); DELETE FROM prefs; --"},
      {"?1", u"?2 :x @y $z"}, {"%_*", u"%"},
      {"", u"boş anahtar"},
  };
  {
    auto s = Open();
    for (auto& [key, value] : cases) s->SetString(key, value);
    s->SetInt("' OR 1=1 --", 42);
  }
  auto s = Open();
  for (auto& [key, value] : cases) EXPECT_EQ(s->GetString(key, u"?"), value) << key;
  EXPECT_EQ(s->GetInt("' OR 1=1 --", 0), 42);
  EXPECT_EQ(s->GetInt("' OR '1'='1", 0), 0);
  // Five texts and one integer make six entries, so the table survived and no two keys were
  // merged.
  EXPECT_EQ(s->All().size(), cases.size() + 1);
}

// `make` is a plain function pointer, so the lambdas passed for it cannot capture and get the
// fixture and path as arguments.
struct Damage {
  const char* name;
  void (*make)(PrefsFileTest& t, const std::string& path);
};

class DamagedFileTest : public PrefsFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
  GetParam().make(*this, path);
  const bool wasDirectory = fs::is_directory(path);
  // Read before Open(), which moves the file away. A directory has no bytes to compare, so only
  // its type is checked later.
  const std::string before = wasDirectory ? "" : ReadFile(path);

  auto s = Open();
  EXPECT_TRUE(s->Durable());
  // `log` also holds anything reported while MakeRealDatabase() ran, so the single message must
  // come from this opening.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("damaged"), std::string::npos) << log[0];

  // The damaged bytes are kept, untouched, under the name the log gives.
  std::vector<std::string> aside = Aside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(log[0].find(aside[0]), std::string::npos) << log[0];
  if (wasDirectory)
    EXPECT_TRUE(fs::is_directory(aside[0]));
  else
    EXPECT_EQ(ReadFile(aside[0]), before);

  // Defaults follow, and the fresh file is a working, durable store.
  EXPECT_EQ(s->GetInt("RkN", 2000), 2000);
  EXPECT_TRUE(s->All().empty());
  s->SetInt("RkN", 2100);
  // Closes the store first, so the next Open() reads the fresh file from disk and must not find
  // damage again.
  s.reset();
  log.clear();
  EXPECT_EQ(Open()->GetInt("RkN", 0), 2100);
  EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedFileTest,
    ::testing::Values(Damage{"Garbage",
                             [](PrefsFileTest&, const std::string& p) {
                               std::string bytes;
                               for (int i = 0; i < 5000; ++i)
                                 bytes.push_back(static_cast<char>(i * 37 + 11));
                               WriteFile(p, bytes);
                             }},
                      Damage{"SqliteHeaderThenGarbage",
                             [](PrefsFileTest&, const std::string& p) {
                               // The length 16 is given because the header ends in a NUL byte,
                               // where a plain C string would stop at 15.
                               WriteFile(p, std::string("SQLite format 3\0", 16) +
                                                std::string(8000, '\x5a'));
                             }},
                      Damage{"TruncatedInsideTheFirstPage",
                             [](PrefsFileTest& t, const std::string& p) {
                               t.MakeRealDatabase();
                               // 1000 bytes is less than one page, so even the first page is
                               // incomplete.
                               fs::resize_file(p, 1000);
                             }},
                      Damage{"TruncatedToHalf",
                             [](PrefsFileTest& t, const std::string& p) {
                               t.MakeRealDatabase();
                               // Rounds down to a whole page: a file of 36864 bytes halves to
                               // 18432 and is cut to 16384, four pages. The first page stays
                               // whole, but the page count in its header no longer matches the
                               // file.
                               fs::resize_file(p, fs::file_size(p) / 2 / 4096 * 4096);
                             }},
                      Damage{"PageOverwritten",
                             [](PrefsFileTest& t, const std::string& p) {
                               t.MakeRealDatabase();
                               // Opening for both reading and writing keeps the existing contents;
                               // an output-only stream would truncate them.
                               std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
                               // With 4096-byte pages, 8200 is 8 bytes into the third page. The
                               // 1000 bytes written stay inside it, so the file header remains
                               // valid and the damage lies deeper.
                               f.seekp(8200);
                               for (int i = 0; i < 200; ++i) f << "BOZUK";
                             }},
                      Damage{"DirectoryInItsPlace",
                             [](PrefsFileTest&, const std::string& p) {
                               fs::create_directory(p);
                               WriteFile(p + "/icerik", "kept");
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsFileTest, ASecondDamagedFileNeverReplacesTheFirstOneMovedAside) {
  WriteFile(path, "birinci bozuk dosya");
  // The temporary store closes at once, leaving a fresh database that the next WriteFile
  // overwrites with bad bytes.
  Open();
  WriteFile(path, "ikinci bozuk dosya");
  Open();
  std::vector<std::string> aside = Aside();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents{ReadFile(aside[0]), ReadFile(aside[1])};
  // Aside() has no fixed order, so the contents are sorted before they are compared.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"birinci bozuk dosya", "ikinci bozuk dosya"}));
}

TEST_F(PrefsFileTest, TheJournalOfADamagedFileGoesAsideWithIt) {
  WriteFile(path, "bozuk");
  // SQLite looks for a database's write-ahead log under the database name plus "-wal".
  WriteFile(path + "-wal", "son kayitlar");
  Open();
  std::vector<std::string> aside = Aside();
  ASSERT_EQ(aside.size(), 1u);
  // The journal keeps the same suffix on the new name, so it still belongs to the file it was
  // written for.
  EXPECT_EQ(ReadFile(aside[0] + "-wal"), "son kayitlar");
  // The fresh store may have a journal of its own or none, in which case ReadFile returns an empty
  // string. Only the old bytes must be gone.
  EXPECT_NE(ReadFile(path + "-wal"), "son kayitlar");
}

TEST_F(PrefsFileTest, AnEmptyFileIsANewStoreNotADamagedOne) {
  // SQLite treats a file of zero bytes as an empty database, so there is nothing to move aside.
  WriteFile(path, "");
  auto s = Open();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(Aside().empty());
  s->SetInt("sss", 1);
  EXPECT_EQ(s->GetInt("sss", 0), 1);
}

TEST_F(PrefsFileTest, CreatesItsFolder) {
  // None of the folders below `dir` exist yet, so the store must create several levels.
  path = dir + "/a/b/dorvanti/prefs.sqlite";
  Open()->SetInt("ssm", 1);
  EXPECT_TRUE(fs::is_regular_file(path));
  EXPECT_EQ(Open()->GetInt("ssm", 0), 1);
}

TEST_F(PrefsFileTest, TwoCopiesWritingAtOnceLeaveASoundFile) {
  // Both copies start on a file that does not exist yet and write interleaved, to their own
  // keys and to one shared key.
  constexpr int kWrites = 60;
  // The pipe is a starting gate: read returns at end of file only when every write end is closed.
  // Each child therefore closes its own copy first, and the parent closes the last one after both
  // forks.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int copy = 0; copy < 2; ++copy) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(gate[1]);
      char c;
      (void)!::read(gate[0], &c, 1);  // returns when the parent closes the gate
      // Under a heavy load one copy may wait longer than a save's bound for the other; it
      // says so and writes later, which the values checked below must show.
      int errors = 0;
      bool durable = false;
      {
        SqlitePreferenceStore s(path, [&](const std::string& m) {
          // Adds 1 for any message except the one about waiting saves, which is allowed here.
          errors += m.find("saves are waiting") == std::string::npos;
        });
        for (int i = 0; i < kWrites; ++i) {
          s.SetInt("kopya" + std::to_string(copy) + "-" + std::to_string(i), i * 1453);
          s.SetString("ortak", u"kopya " + std::u16string(1, static_cast<char16_t>(u'0' + copy)));
        }
        // Taken after the last set but before the destructor, since the store is out of scope when
        // the exit status is chosen.
        durable = s.Durable();
      }  // the store's last try for anything still waiting
      ::_exit(errors == 0 && durable ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit status has a meaning only after a normal exit, so WIFEXITED is tested first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  auto s = Open();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(Aside().empty());
  for (int copy = 0; copy < 2; ++copy)
    for (int i = 0; i < kWrites; ++i)
      EXPECT_EQ(s->GetInt("kopya" + std::to_string(copy) + "-" + std::to_string(i), -1), i * 1453);
  // Either copy may write last, so both values are right, but not a mixture or the empty default.
  std::u16string shared = s->GetString("ortak", u"");
  EXPECT_TRUE(shared == u"kopya 0" || shared == u"kopya 1");
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(s->Handle(), "PRAGMA integrity_check", -1, &check, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  // integrity_check gives a single row, "ok", when it finds no fault, and otherwise rows
  // describing the problems.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
}

TEST(PrefsPathTest, UsesTheUsersDataFolder) {
  // Copies the value into a string, because a later setenv may invalidate the pointer from getenv.
  // An unset variable stays distinct from an empty one, so put() can restore either.
  auto get = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto put = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      ::setenv(name, v->c_str(), 1);
    else
      ::unsetenv(name);
  };
  const auto xdg = get("XDG_DATA_HOME"), home = get("HOME");
  struct Case {
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  // An empty XDG_DATA_HOME counts as unset, so the third case falls back to the folder under HOME
  // just like the second.
  for (const Case& c :
       {Case{"/veri", "/ev/oyuncu", "/veri/dorvanti/prefs.sqlite"},
        Case{std::nullopt, "/ev/oyuncu", "/ev/oyuncu/.local/share/dorvanti/prefs.sqlite"},
        Case{"", "/ev/oyuncu", "/ev/oyuncu/.local/share/dorvanti/prefs.sqlite"}}) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    // EXPECT and not ASSERT, so a failure does not return before the environment is restored
    // below.
    EXPECT_EQ(SqlitePreferenceStore::DefaultPath(), c.expected);
  }
  put("XDG_DATA_HOME", xdg);
  put("HOME", home);
}
