// The preference store's values: reading them from the file or from memory, and the writes
// that carry them back (opening, checking and migrating the file are in prefs_sqlite.cpp).
#include <sqlite3.h>

#include "engine/text.h"
#include "local/prefs_sqlite.h"
#include "local/prefs_sqlite_shared.h"

namespace platform {

using namespace prefs_sqlite;

bool SqlitePreferenceStore::Decode(sqlite3_stmt* s, int first, const std::string& key, Value& out) {
  const int kind = sqlite3_column_int(s, first);
  if (sqlite3_column_type(s, first) == SQLITE_INTEGER && kind == kInt &&
      sqlite3_column_type(s, first + 1) == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(s, first + 1);
    if (v >= INT32_MIN && v <= INT32_MAX) {
      out = static_cast<int32_t>(v);
      return true;
    }
  } else if (sqlite3_column_type(s, first) == SQLITE_INTEGER && kind == kText &&
             sqlite3_column_type(s, first + 2) == SQLITE_TEXT) {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, first + 2));
    const std::string_view raw(t, static_cast<size_t>(sqlite3_column_bytes(s, first + 2)));
    if (IsUtf8(raw)) {
      out = FromUtf8(raw);
      return true;
    }
    // Bytes no game writes: read as the text of their escapes, so a copy kept aside (the
    // unreadable statistics) still holds what they were, not U+FFFD in their place.
    out = FromUtf8(EscapeInvalidUtf8(raw));
    if (badLogged_.insert(key).second)
      Fail("preference " + Quoted(key) + " holds text that is not UTF-8; its bytes read as \\xNN");
    return true;
  }
  // An edited file: reading such a value as something else would make up a value no game
  // wrote (text as 0, 2^32 + 5 as 5), so it reads as absent, which gives the key's default.
  if (badLogged_.insert(key).second)
    Fail("preference " + Quoted(key) + " holds a value no game writes; using its default");
  return false;
}

SqlitePreferenceStore::Read SqlitePreferenceStore::ReadFile(std::string_view key, Value& out) {
  if (!db_ || !get_ || readsWait_) return Read::Failed;
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(get_);
  Read r = Read::Failed;
  if (rc == SQLITE_ROW)
    r = Decode(get_, 0, std::string(key), out) ? Read::Found : Read::Absent;
  else if (rc == SQLITE_DONE)
    r = Read::Absent;
  // A lock that keeps readers out: the next reads would each wait as long, so they answer
  // from memory until a save gets through again.
  readsWait_ = IsBusy(rc & 0xff);
  sqlite3_reset(get_);
  return r;
}

const PreferenceStore::Value* SqlitePreferenceStore::Lookup(std::string_view key) {
  auto it = values_.find(key);
  if (dirty_.find(key) == dirty_.end()) {
    // Another copy of the game may have written the key since; the file has the last word.
    Value v;
    switch (ReadFile(key, v)) {
      case Read::Found:
        if (it == values_.end())
          it = values_.emplace(std::string(key), std::move(v)).first;
        else
          it->second = std::move(v);
        break;
      case Read::Absent:
        if (it != values_.end()) values_.erase(it);
        return nullptr;
      case Read::Failed:
        break;  // a lock or a read error: what this run knows is the best answer
    }
  }
  return it == values_.end() ? nullptr : &it->second;
}

int32_t SqlitePreferenceStore::GetInt(std::string_view key, int32_t fallback) {
  const Value* v = Lookup(key);
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : fallback;  // a text under an integer key reads as absent
}

std::u16string SqlitePreferenceStore::GetString(std::string_view key,
                                                std::u16string_view fallback) {
  const Value* v = Lookup(key);
  const std::u16string* t = v ? std::get_if<std::u16string>(v) : nullptr;
  return t ? *t : std::u16string(fallback);
}

void SqlitePreferenceStore::SetInt(std::string_view key, int32_t value) {
  Set(key, value);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::u16string_view value) {
  Set(key, std::u16string(value));
}

void SqlitePreferenceStore::Set(std::string_view key, Value value) {
  values_.insert_or_assign(std::string(key), std::move(value));
  dirty_.emplace(std::string(key), false);
  if (group_ == 0) Flush();
}

void SqlitePreferenceStore::EndGroup() {
  if (group_ > 0 && --group_ == 0) Flush();
}

int SqlitePreferenceStore::Put(const std::string& key, const Value& value) {
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(put_, 2, kInt);
    sqlite3_bind_int64(put_, 3, *i);
    sqlite3_bind_text(put_, 4, "", 0, SQLITE_STATIC);
  } else {
    const std::string text = ToUtf8(std::get<std::u16string>(value));
    sqlite3_bind_int(put_, 2, kText);
    sqlite3_bind_int64(put_, 3, 0);
    sqlite3_bind_text(put_, 4, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  int rc = sqlite3_step(put_);
  sqlite3_reset(put_);
  return rc == SQLITE_DONE ? SQLITE_OK : rc & 0xff;
}

bool SqlitePreferenceStore::Flush() {
  const bool update = inUpdate_;
  inUpdate_ = false;
  if ((dirty_.empty() && work_.empty()) || !writable_) {
    if (update && db_) Exec(db_, "COMMIT");
    return dirty_.empty() && work_.empty();
  }
  if (!db_) {
    MendJournals();
    int rc = OpenWriter();
    if (rc != SQLITE_OK) {
      const std::string why = Message(db_, rc);
      CloseWriter();
      Refused(rc, why);
      return false;
    }
  }
  // One transaction for everything waiting: a group lands whole or not at all. A caller that
  // holds a transaction of its own on the handle gets the sets inside it; an update's own
  // transaction is already open.
  const bool own = update || sqlite3_get_autocommit(db_) != 0;
  const bool makesSchema = !schemaReady_;
  int rc = own && !update ? Begin() : SQLITE_OK;
  if (rc == SQLITE_OK) rc = EnsureSchema();
  if (rc == SQLITE_OK && !RunTableWrites()) rc = sqlite3_errcode(db_) & 0xff;
  for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it)
    rc = Put(it->first, values_.at(it->first));
  if (rc == SQLITE_OK && own) rc = Exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    // SQLite's own words, before the rollback replaces them.
    const std::string why = Message(db_, rc);
    if (own && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    // The rollback took back a migration made in this transaction too.
    if (makesSchema) schemaReady_ = false;
    Refused(rc, why);
    return false;
  }
  dirty_.clear();
  work_.clear();
  waitingSaid_ = false;
  readsWait_ = false;
  if (locked_) Wait(true);
  return true;
}

bool SqlitePreferenceStore::RunTableWrites() {
  // Each in a savepoint of its own: one the file refuses for good (not a lock) is dropped
  // and said, without taking the others or the sets with it.
  for (auto it = work_.begin(); it != work_.end();) {
    if (Exec(db_, "SAVEPOINT tables") != SQLITE_OK) return false;
    const int rc = it->second(db_) & 0xff;
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) {
      Exec(db_, "RELEASE tables");
      ++it;
      continue;
    }
    if (IsBusy(rc)) return false;
    Fail("cannot keep " + it->first + ": " + sqlite3_errmsg(db_));
    Exec(db_, "ROLLBACK TO tables; RELEASE tables");
    it = work_.erase(it);
  }
  return true;
}

void SqlitePreferenceStore::WriteTable(std::string what, TableWrite write) {
  work_.emplace_back(std::move(what), std::move(write));
  if (group_ == 0) Flush();
}

void SqlitePreferenceStore::Update(const std::function<void()>& change) {
  ++group_;
  // The read and the write in one transaction that takes the write lock first, so that no
  // other copy can change a value between this run reading it and writing it back.
  if (!inUpdate_ && writable_ && !db_) {
    MendJournals();
    const int rc = OpenWriter();
    if (rc != SQLITE_OK) {
      const std::string why = Message(db_, rc);
      CloseWriter();
      Refused(rc, why);
    }
  }
  if (!inUpdate_ && writable_ && db_) {
    if (sqlite3_get_autocommit(db_) != 0) {
      const int rc = Begin();
      if (rc == SQLITE_OK && EnsureSchema() == SQLITE_OK) {
        inUpdate_ = true;
        readsWait_ = false;
      } else if (rc == SQLITE_OK) {
        Exec(db_, "ROLLBACK");
        schemaReady_ = false;
      } else {
        Refused(rc, Message(db_, rc));
      }
    }
  }
  change();
  EndGroup();
}

void SqlitePreferenceStore::Refused(int rc, const std::string& why) {
  if (IsBusy(rc)) {
    if (!waitingSaid_)
      Fail("preference file " + LogSafe(path_) +
           " is held by another program; saves are waiting for it and keep their values in "
           "memory meanwhile");
    waitingSaid_ = true;
    return;
  }
  for (auto& [key, logged] : dirty_) {
    if (logged) continue;
    logged = true;
    Fail("cannot save preference " + Quoted(key) + " to " + LogSafe(path_) + " (" + why +
         "); it keeps its value for this run and is written again at the next save");
  }
}

std::map<std::string, PreferenceStore::Value> SqlitePreferenceStore::All() {
  std::map<std::string, Value> out(values_.begin(), values_.end());
  sqlite3_stmt* s = nullptr;
  if (db_ && sqlite3_prepare_v2(db_, "SELECT key, kind, ival, sval FROM prefs", -1, &s, nullptr) ==
                 SQLITE_OK) {
    std::map<std::string, Value> file;
    int skipped = 0, rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      if (!key) {
        ++skipped;
        continue;
      }
      std::string k(key, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      Value v;
      if (Decode(s, 1, k, v)) file[k] = std::move(v);
    }
    if (skipped > 0)
      Fail("preference file " + LogSafe(path_) + " has " + std::to_string(skipped) +
           " row(s) without a key; skipped");
    if (rc == SQLITE_DONE) {
      for (auto& [key, logged] : dirty_) file[key] = values_.at(key);
      out = std::move(file);
    }
  }
  sqlite3_finalize(s);
  return out;
}

}  // namespace platform
