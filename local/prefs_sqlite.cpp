#include "local/prefs_sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/text.h"
#include "local/prefs_sqlite_shared.h"

namespace platform {

namespace prefs_sqlite {

bool IsBusy(int rc) {
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

namespace {

// SQLite's own busy timeout sleeps longer and longer between tries (up to 100 ms), so a
// quarter second is a dozen tries. Another copy of the game holds the lock for a few
// milliseconds per commit, but commits often; on a loaded machine a dozen tries can all fall on
// its commits, and a refused update then counts on the values in memory and, when it lands,
// undoes the other copy's counts. Tried every millisecond, a wait finds the first gap between
// two commits and is refused only by a file held the whole time.
thread_local std::chrono::steady_clock::time_point waitingSince;

int TryAgain(void* ms, int tries) {
  const auto now = std::chrono::steady_clock::now();
  if (tries == 0) waitingSince = now;
  if (now - waitingSince >= std::chrono::milliseconds(reinterpret_cast<intptr_t>(ms))) return 0;
  sqlite3_sleep(1);
  return 1;
}

}  // namespace

void WaitFor(sqlite3* db, int ms) {
  if (ms <= 0)
    sqlite3_busy_handler(db, nullptr, nullptr);
  else
    sqlite3_busy_handler(db, TryAgain, reinterpret_cast<void*>(static_cast<intptr_t>(ms)));
}

int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) & 0xff;
}

std::string Message(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

std::string Quoted(std::string_view key) {
  return "'" + LogSafe(key, 80) + "'";
}

}  // namespace prefs_sqlite

namespace {

using namespace prefs_sqlite;

void MakeDirs(const std::string& path) {
  for (size_t i = 1; i < path.size(); ++i)
    if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
}

enum class Kind { Missing, Regular, Directory, Dangling, Other };

Kind KindOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? Kind::Dangling : Kind::Missing;
  if (S_ISREG(st.st_mode)) return Kind::Regular;
  if (S_ISDIR(st.st_mode)) return Kind::Directory;
  return Kind::Other;
}

bool Exists(const std::string& path) {
  return KindOf(path) != Kind::Missing;
}

// Only these mean the bytes themselves are bad. Everything else (a full disk, a lock, a
// read-only folder, no permission) says nothing about the file, which must then stay as it is.
bool IsDamage(int rc) {
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// SQLite gives new files the mode of the main file, so the journals follow this one.
void CreatePrivate(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace

std::string SqlitePreferenceStore::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.local/share";
  }
  return base + "/dorvanti/prefs.sqlite";
}

SqlitePreferenceStore::SqlitePreferenceStore(std::string path,
                                             std::function<void(const std::string&)> log)
    : path_(std::move(path)), log_(std::move(log)) {
  MakeDirs(path_);
  const std::string name = LogSafe(path_);
  switch (KindOf(path_)) {
    case Kind::Other:
    case Kind::Dangling:
      // Opening a FIFO would wait for a writer forever, and a device is nobody's store file.
      // A link to nothing is someone's choice of place that no longer exists: making a file
      // at its far end, or replacing the link, would guess.
      notAFile_ = true;
      writable_ = false;
      notAFileWhy_ = KindOf(path_) == Kind::Dangling ? "is a symbolic link to nothing"
                                                     : "is not a regular file";
      Fail("preference file " + name + " " + notAFileWhy_ +
           "; it is left alone and this run keeps its values in memory");
      return;
    case Kind::Directory:
      if (!MoveAside()) return;
      CreatePrivate(path_);
      break;
    case Kind::Missing:
      CreatePrivate(path_);
      break;
    case Kind::Regular: {
      int rc = Load(false);
      if (IsDamage(rc)) {
        if (!MoveAside()) return;
        values_.clear();
        CreatePrivate(path_);
      } else if (rc != SQLITE_OK) {
        // The file may be sound (a lock, a full disk, no permission): read what can be read
        // of it without its journal, and never write to it this run, so that no default
        // replaces a value it holds.
        const std::string why = sqlite3_errstr(rc);
        // That was the one wait: the saves after it try without waiting until one lands.
        if (IsBusy(rc)) locked_ = true;
        values_.clear();
        const bool read = Load(true) == SQLITE_OK;
        // Read without its journal, the file gave all it holds only when the journal is
        // empty or absent; then saves may go to it once it can take them.
        struct stat wal;
        writable_ = read && (::stat((path_ + "-wal").c_str(), &wal) != 0 || wal.st_size == 0);
        Fail("cannot open preference file " + name + " (" + why + "); it is left as it is and " +
             (read ? "this run goes on with its values, kept in memory"
                   : "this run goes on with the default values, kept in memory") +
             (writable_ ? "; saves are tried again at each set" : ""));
        return;
      }
      break;
    }
  }
  MendJournals();
  int rc = OpenWriter();
  if (rc != SQLITE_OK) {
    const std::string why = Message(db_, rc);
    CloseWriter();
    if (IsBusy(rc)) {
      Refused(rc, why);
    } else {
      Fail("cannot write preference file " + name + " (" + why +
           "); this run keeps its values in memory and tries again at the next save");
    }
  }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  group_ = 0;
  // The game is closing: a last chance for waiting saves, a few waits long.
  locked_ = false;
  if (db_) WaitFor(db_, kWaitMs);
  for (int attempt = 0; attempt < 8 && (!dirty_.empty() || !work_.empty()) && writable_;
       ++attempt) {
    Flush();
    locked_ = false;
    if (db_) WaitFor(db_, kWaitMs);
  }
  CloseWriter();
}

void SqlitePreferenceStore::Wait(bool wait) {
  locked_ = !wait;
  if (db_) WaitFor(db_, wait ? kWaitMs : 0);
}

void SqlitePreferenceStore::MendJournals() {
  // A run that could only read the file (its mode 0400, or another user's) leaves journals it
  // made with that mode; once the file is writable again they would keep every save out,
  // saying only that the database is read-only.
  struct stat main;
  if (::stat(path_.c_str(), &main) != 0 || ::access(path_.c_str(), W_OK) != 0) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string journal = path_ + suffix;
    struct stat st;
    if (::stat(journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::access(journal.c_str(), R_OK | W_OK) == 0)
      continue;
    if (::chmod(journal.c_str(), main.st_mode & 0777) == 0 &&
        ::access(journal.c_str(), R_OK | W_OK) == 0)
      continue;
    if (journalsSaid_) continue;
    journalsSaid_ = true;
    // Not removed: a write-ahead log may hold the latest saves.
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    Fail("preference journal " + LogSafe(journal) + " cannot be written (mode " + mode +
         ", owner " + std::to_string(st.st_uid) + ") and keeps every save out; give it the " +
         "owner and mode of " + LogSafe(path_) + " (chown, chmod 600) while the game is closed");
  }
}

void SqlitePreferenceStore::Fail(const std::string& what) {
  if (log_) log_(what);
}

bool SqlitePreferenceStore::MoveAside() {
  // Damaged or not a database: keep it for the player, under a name nobody else uses. Its
  // journal goes with it, since the latest saves may live there.
  std::string aside = path_ + ".damaged-" + std::to_string(std::time(nullptr));
  for (int n = 1; Exists(aside); ++n) aside = path_ + ".damaged-" + std::to_string(n);
  if (std::rename(path_.c_str(), aside.c_str()) != 0) {
    writable_ = false;
    Fail("preference file " + LogSafe(path_) +
         " is damaged and cannot be moved aside; keeping values in memory for this run");
    return false;
  }
  if (KindOf(aside) == Kind::Regular) ::chmod(aside.c_str(), 0600);
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    if (Exists(path_ + suffix) &&
        std::rename((path_ + suffix).c_str(), (aside + suffix).c_str()) == 0)
      ::chmod((aside + suffix).c_str(), 0600);
  Fail("preference file " + LogSafe(path_) + " was damaged; moved aside to " + LogSafe(aside) +
       " and starting with defaults");
  return true;
}

int SqlitePreferenceStore::Load(bool immutable) {
  // A read-only look first: a read-write connection to a damaged file deletes its journal when
  // it closes, and the journal may hold the latest saves. Without its journal (`immutable`) a
  // file can still be read where its journal cannot be made, as on a full disk.
  sqlite3* db = nullptr;
  int rc = immutable ? sqlite3_open_v2(("file:" + path_ + "?immutable=1").c_str(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                     : sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) {
    WaitFor(db, kWaitMs);
    sqlite3_stmt* s = nullptr;
    if (!immutable) {
      rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
      if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
          auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
          rc = verdict && std::string(verdict) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        }
      }
      sqlite3_finalize(s);
      s = nullptr;
    }
    // A file without the table (new, or some other program's database) has nothing to load.
    if (rc == SQLITE_OK && sqlite3_prepare_v2(db, "SELECT key, kind, ival, sval FROM prefs", -1, &s,
                                              nullptr) == SQLITE_OK) {
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!key) continue;  // only a hand-made table can hold one; All() says so
        std::string k(key, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        Value v;
        if (Decode(s, 1, k, v)) values_[k] = std::move(v);
      }
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return rc & 0xff;
}

int SqlitePreferenceStore::OpenWriter() {
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return rc & 0xff;
  // Two copies of the game may share the file: wait for each other's writes, briefly, unless
  // a save has already found it locked.
  WaitFor(db_, locked_ ? 0 : kWaitMs);
  // Switching the journal can be refused at once where waiting could deadlock with another
  // copy doing the same; so retry, within the same bound.
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(locked_ ? 0 : kWaitMs);
  while (IsBusy(rc = Exec(db_, "PRAGMA journal_mode=WAL")) &&
         std::chrono::steady_clock::now() < until)
    sqlite3_sleep(10);
  if (IsBusy(rc)) Wait(false);
  if (rc != SQLITE_OK) return rc;
  // WAL with FULL sync: each commit is on disk when it returns.
  rc = Exec(db_, "PRAGMA synchronous=FULL");
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_prepare_v2(db_, "SELECT kind, ival, sval FROM prefs WHERE key = ?1", -1, &get_,
                          nullptr) &
       0xff;
  // No table yet: it comes with the schema. A lock only delays that to the first save.
  const int schema = Begin();
  if (schema == SQLITE_OK) {
    if (EnsureSchema() == SQLITE_OK && Exec(db_, "COMMIT") == SQLITE_OK) return SQLITE_OK;
    const int why = sqlite3_errcode(db_) & 0xff;
    Exec(db_, "ROLLBACK");
    schemaReady_ = false;
    return IsBusy(why) ? SQLITE_OK : why;
  }
  return IsBusy(schema) ? SQLITE_OK : schema;
}

int SqlitePreferenceStore::Begin() {
  const int rc = Exec(db_, "BEGIN IMMEDIATE");
  // The first refusal is the only wait: later saves try without waiting until one lands.
  if (IsBusy(rc)) Wait(false);
  return rc;
}

int SqlitePreferenceStore::Migrate() {
  // The columns of today's table, and whether `key` is its primary key.
  sqlite3_stmt* s = nullptr;
  std::set<std::string> columns;
  bool keyed = false;
  if (sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &s, nullptr) == SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW) {
      auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      columns.insert(name ? name : "");
      if (name && std::string(name) == "key" && sqlite3_column_int(s, 5) == 1) keyed = true;
    }
  sqlite3_finalize(s);
  const std::set<std::string> today = {"key", "kind", "ival", "sval"};
  int pk = 0;
  if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM pragma_table_info('prefs') WHERE pk > 0",
                         -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    pk = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  if (columns == today && keyed && pk == 1) return SQLITE_OK;

  // Rows without a key or a kind never read as a value; they, and columns no game wrote,
  // stay in the copy. Of a key written twice, the last row wins.
  auto count = [&](const char* sql) {
    int n = -1;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return n;
  };
  const char* make =
      "DROP TABLE IF EXISTS prefs_migrating;"
      "CREATE TABLE prefs_migrating (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
      " ival INTEGER, sval TEXT);";
  int rc = Exec(db_, "SAVEPOINT migrate");
  if (rc != SQLITE_OK) return rc;
  rc = Exec(db_, make);
  bool carried = false;
  if (rc == SQLITE_OK)
    carried = Exec(db_,
                   "INSERT OR REPLACE INTO prefs_migrating (key, kind, ival, sval)"
                   " SELECT key, kind, ival, sval FROM prefs"
                   " WHERE key IS NOT NULL AND kind IS NOT NULL") == SQLITE_OK;
  std::string why = carried ? "" : sqlite3_errmsg(db_);
  if (rc != SQLITE_OK) {
    const int failed = sqlite3_errcode(db_) & 0xff;
    Exec(db_, "ROLLBACK TO migrate; RELEASE migrate");
    return failed;
  }
  const bool whole = carried && columns.size() <= today.size() &&
                     count("SELECT count(*) FROM prefs WHERE key IS NULL OR kind IS NULL") == 0;
  std::string kept;
  if (!whole) {
    // Nothing of the old table is lost: it stays as it was under a name of its own.
    kept = "prefs_kept";
    for (int n = 2; n < 1000; ++n) {
      const std::string q = "SELECT count(*) FROM sqlite_master WHERE name = '" + kept + "'";
      if (count(q.c_str()) == 0) break;
      kept = "prefs_kept_" + std::to_string(n);
    }
    rc = Exec(db_, ("ALTER TABLE prefs RENAME TO " + kept).c_str());
  } else {
    rc = Exec(db_, "DROP TABLE prefs");
  }
  if (rc == SQLITE_OK) rc = Exec(db_, "ALTER TABLE prefs_migrating RENAME TO prefs");
  if (rc != SQLITE_OK) {
    const int failed = sqlite3_errcode(db_) & 0xff;
    if (!migrationSaid_)
      Fail("cannot bring the table of preference file " + LogSafe(path_) +
           " to today's shape (" + sqlite3_errmsg(db_) + "); saves are refused while it stays");
    migrationSaid_ = true;
    Exec(db_, "ROLLBACK TO migrate; RELEASE migrate");
    return failed;
  }
  Exec(db_, "RELEASE migrate");
  if (!kept.empty() && !migrationSaid_)
    Fail("preference file " + LogSafe(path_) + " had a table of another shape" +
         (carried ? "" : " whose values cannot be read (" + why + ")") +
         "; it is kept as table " + kept + " and the values it held" +
         (carried ? " were carried over" : " start from their defaults"));
  migrationSaid_ = true;
  return SQLITE_OK;
}

int SqlitePreferenceStore::EnsureSchema() {
  if (schemaReady_) return SQLITE_OK;
  int rc = Exec(db_,
                "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,"
                " kind INTEGER NOT NULL, ival INTEGER, sval TEXT)");
  if (rc != SQLITE_OK) return rc;
  int version = 0;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    version = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  const char* upsert =
      "INSERT INTO prefs (key, kind, ival, sval) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT(key) DO UPDATE SET kind = ?2, ival = ?3, sval = ?4";
  // Forward only, one step per version; a new table or key of a later version is one more
  // step here, so that every file ever written loads. Version 0 is the first file the game
  // wrote (no version recorded). Whatever the version says, a table of another shape (no
  // primary key on the key, a column no game made, made by hand or by an older game) is
  // brought to today's first, since no save could land in it.
  rc = Migrate();
  if (rc != SQLITE_OK) return rc;
  // A later version's file is used as it is; its version is never lowered.
  if (version < kFormatVersion) {
    rc = Exec(db_, ("PRAGMA user_version = " + std::to_string(kFormatVersion)).c_str());
    if (rc != SQLITE_OK) return rc;
  }
  sqlite3_finalize(put_);
  sqlite3_finalize(get_);
  put_ = get_ = nullptr;
  rc = sqlite3_prepare_v2(db_, upsert, -1, &put_, nullptr) & 0xff;
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_prepare_v2(db_, "SELECT kind, ival, sval FROM prefs WHERE key = ?1", -1, &get_,
                          nullptr) &
       0xff;
  schemaReady_ = rc == SQLITE_OK;
  return rc;
}

void SqlitePreferenceStore::CloseWriter() {
  sqlite3_finalize(get_);
  sqlite3_finalize(put_);
  get_ = put_ = nullptr;
  schemaReady_ = false;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

}  // namespace platform
