#include "local/prefs_sqlite.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/text.h"

namespace platform {

namespace {

constexpr int kInt = 0;
constexpr int kText = 1;

void MakeDirs(const std::string& path) {
  for (size_t i = 1; i < path.size(); ++i)
    if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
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
  int rc = SQLITE_OK;
  for (int attempt = 0;; ++attempt) {
    rc = Inspect();
    if (rc == SQLITE_OK) rc = Open();
    if (rc == SQLITE_OK) return;
    Close();
    if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || attempt >= 100) break;
    // Another copy is creating the file or switching its journal right now. The busy timeout
    // does not cover that: SQLite answers "busy" at once where waiting could deadlock.
    sqlite3_sleep(50);
  }
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
    // Another copy of the game holds the file for longer than we wait: the file is sound, so
    // it must not be moved aside under that copy's feet.
    Fail("preference file " + path_ + " stayed busy; keeping values in memory for this run");
    return;
  }
  if (Exists(path_)) {
    // Damaged or not a database: keep it for the player, under a name nobody else uses. Its
    // journal goes with it, since the latest saves may live there.
    std::string aside = path_ + ".damaged-" + std::to_string(std::time(nullptr));
    for (int n = 1; Exists(aside); ++n) aside = path_ + ".damaged-" + std::to_string(n);
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
      for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (Exists(path_ + suffix)) std::rename((path_ + suffix).c_str(), (aside + suffix).c_str());
      Fail("preference file " + path_ + " was damaged; moved aside to " + aside +
           " and starting with defaults");
    } else {
      Fail("preference file " + path_ +
           " is damaged and cannot be moved aside; keeping values "
           "in memory for this run");
      return;
    }
  }
  if (Open() != SQLITE_OK) {
    Close();
    Fail("cannot open preference file " + path_ + "; keeping values in memory for this run");
  }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  Close();
}

void SqlitePreferenceStore::Fail(const std::string& what) {
  if (log_) log_(what);
}

int SqlitePreferenceStore::Inspect() {
  if (!Exists(path_)) return SQLITE_OK;
  // A read-only look: a read-write connection to a damaged file deletes its journal when it
  // closes, and the journal may hold the latest saves.
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(check);
      if (rc == SQLITE_ROW) {
        auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        rc = verdict && std::string(verdict) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
      }
    }
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return rc & 0xff;
}

int SqlitePreferenceStore::Open() {
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return rc & 0xff;
  // Two copies of the game may share the file: wait for each other's writes.
  sqlite3_busy_timeout(db_, 5000);
  // WAL with FULL sync: each set is one committed transaction, on disk when it returns.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
      " ival INTEGER, sval TEXT);";
  rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc & 0xff;
  rc = sqlite3_prepare_v2(db_, "SELECT kind, ival, sval FROM prefs WHERE key = ?1", -1, &get_,
                          nullptr);
  if (rc != SQLITE_OK) return rc & 0xff;
  rc = sqlite3_prepare_v2(db_,
                          "INSERT INTO prefs (key, kind, ival, sval) VALUES (?1, ?2, ?3, ?4) "
                          "ON CONFLICT(key) DO UPDATE SET kind = ?2, ival = ?3, sval = ?4",
                          -1, &put_, nullptr);
  return rc & 0xff;
}

void SqlitePreferenceStore::Close() {
  sqlite3_finalize(get_);
  sqlite3_finalize(put_);
  get_ = put_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

int32_t SqlitePreferenceStore::GetInt(std::string_view key, int32_t fallback) {
  if (!db_) return fallback_.GetInt(key, fallback);
  int32_t out = fallback;
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_int(get_, 0) == kInt)
    out = static_cast<int32_t>(sqlite3_column_int64(get_, 1));
  sqlite3_reset(get_);
  return out;
}

std::u16string SqlitePreferenceStore::GetString(std::string_view key,
                                                std::u16string_view fallback) {
  if (!db_) return fallback_.GetString(key, fallback);
  std::u16string out(fallback);
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_int(get_, 0) == kText) {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(get_, 2));
    out = FromUtf8(t ? t : "");
  }
  sqlite3_reset(get_);
  return out;
}

void SqlitePreferenceStore::Put(std::string_view key, int kind, int64_t ival,
                                const std::string& sval) {
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(put_, 2, kind);
  sqlite3_bind_int64(put_, 3, ival);
  sqlite3_bind_text(put_, 4, sval.data(), static_cast<int>(sval.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(put_);
  sqlite3_reset(put_);
  // As when opening: a write that would deadlock with the other copy is refused at once, so
  // try again for a while rather than lose the value.
  for (int attempt = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && attempt < 100; ++attempt) {
    sqlite3_sleep(20);
    rc = sqlite3_step(put_);
    sqlite3_reset(put_);
  }
  if (rc != SQLITE_DONE) Fail("cannot save a preference: " + std::string(sqlite3_errmsg(db_)));
}

void SqlitePreferenceStore::SetInt(std::string_view key, int32_t value) {
  if (!db_) return fallback_.SetInt(key, value);
  Put(key, kInt, value, "");
}

void SqlitePreferenceStore::SetString(std::string_view key, std::u16string_view value) {
  if (!db_) return fallback_.SetString(key, value);
  Put(key, kText, 0, ToUtf8(value));
}

std::map<std::string, PreferenceStore::Value> SqlitePreferenceStore::All() {
  if (!db_) return fallback_.All();
  std::map<std::string, Value> out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, ival, sval FROM prefs", -1, &s, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      if (sqlite3_column_int(s, 1) == kInt) {
        out[key] = static_cast<int32_t>(sqlite3_column_int64(s, 2));
      } else {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
        out[key] = FromUtf8(t ? t : "");
      }
    }
  }
  sqlite3_finalize(s);
  return out;
}

}  // namespace platform
