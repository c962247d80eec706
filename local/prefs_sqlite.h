// The durable preference store: one SQLite file. Every value is also kept in memory, so a save
// the file refuses (a full disk, a lock held by another program, a read-only folder) loses
// nothing: it is written again at the next set, and the run goes on with the value meanwhile.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePreferenceStore : public PreferenceStore {
 public:
  // The file's format version (SQLite's user_version). Files of any earlier version are
  // migrated forward when opened; a file of a later one is read and written as it is.
  static constexpr int kFormatVersion = 1;
  // No load or save waits longer than this for a file another program holds.
  static constexpr int kWaitMs = 250;

  // Opens or creates the file. Only a file that is not a database or fails its integrity check,
  // or a directory in its place, is moved aside (its new name goes to the log) and replaced by
  // a fresh one; nothing is overwritten. `log` receives error lines.
  explicit SqlitePreferenceStore(std::string path,
                                 std::function<void(const std::string&)> log = nullptr);
  // Tries once more, for a little longer, to write what is still waiting.
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t fallback) override;
  void SetInt(std::string_view key, int32_t value) override;
  std::u16string GetString(std::string_view key, std::u16string_view fallback) override;
  void SetString(std::string_view key, std::u16string_view value) override;
  std::map<std::string, Value> All() override;
  void BeginGroup() override { ++group_; }
  void EndGroup() override;
  // Inside one write transaction (BEGIN IMMEDIATE) taken before `change` reads anything. When
  // the file is held by another program, `change` works on the values in memory and its sets
  // wait like any other.
  void Update(const std::function<void()>& change) override;
  // A set is written before it returns, so nothing is ever under way: Landed or Refused.
  Saved SaveState() override { return dirty_.empty() && work_.empty() ? Saved::Landed : Saved::Refused; }

  // False while the run has no connection to write the file through.
  bool Durable() const { return db_ != nullptr; }
  // The path names something that is neither a regular file nor a directory (a FIFO, a
  // device, a symbolic link to nothing): it is left alone and the run keeps its values in
  // memory. What it is, for a message.
  bool NotAFile() const { return notAFile_; }
  const std::string& NotAFileWhy() const { return notAFileWhy_; }
  // The file may be written this run (the other tables follow the same rule).
  bool Writes() const { return writable_; }
  // Sets the file has not taken yet.
  size_t Waiting() const { return dirty_.size(); }
  const std::string& Path() const { return path_; }
  sqlite3* Handle() const { return db_; }  // for other tables kept in the same file

  // A write to another table of the file (the leaderboards, the reminders). It goes with the
  // sets, by the same rule: at once when the file takes it; under a lock it waits in memory,
  // in order, and lands with the next set that gets through. `write` returns SQLite's result
  // code; a refusal that is not a lock drops it, logged as "cannot keep <what>".
  using TableWrite = std::function<int(sqlite3*)>;
  void WriteTable(std::string what, TableWrite write);

  // $XDG_DATA_HOME/dorvanti/prefs.sqlite, else ~/.local/share/dorvanti/prefs.sqlite.
  static std::string DefaultPath();

 private:
  // Each returns SQLite's primary result code.
  int Load(bool immutable);
  int OpenWriter();
  int EnsureSchema();
  // Moves a table of another shape (no key, an extra column) to today's, keeping what it
  // cannot carry over in a copy table.
  int Migrate();
  // Journals left unwritable by a run that could not write the file.
  void MendJournals();
  // After a save finds the file locked, nothing waits for it again until one gets through.
  void Wait(bool wait);
  int Begin();
  bool RunTableWrites();
  int Put(const std::string& key, const Value& value);
  void CloseWriter();
  bool MoveAside();
  void Set(std::string_view key, Value value);
  // Writes every waiting set in one transaction; false when the file refused it.
  bool Flush();
  void Refused(int rc, const std::string& why);
  void Fail(const std::string& what);
  enum class Read { Found, Absent, Failed };
  // The file's current value of a key (another copy of the game may have written it).
  Read ReadFile(std::string_view key, Value& out);
  // Decodes the row a statement stands on (kind, ival, sval from column `first`); false, with
  // one log line per key, for a value no game writes.
  bool Decode(sqlite3_stmt* s, int first, const std::string& key, Value& out);
  // The value a get answers with: a set still waiting, else the file's, else the one loaded.
  const Value* Lookup(std::string_view key);

  std::string path_;
  std::function<void(const std::string&)> log_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  bool schemaReady_ = false;
  // The file may be written this run: false after a start-up that could not read it, or
  // when it is not a store file at all.
  bool writable_ = true;
  bool notAFile_ = false;
  std::string notAFileWhy_;
  bool locked_ = false;
  bool inUpdate_ = false;  // a transaction of Update's is open on the handle
  bool migrationSaid_ = false;
  bool journalsSaid_ = false;
  bool waitingSaid_ = false;
  bool readsWait_ = false;
  int group_ = 0;
  // Every value this run knows: read from the file, or set.
  std::map<std::string, Value, std::less<>> values_;
  // Keys set but not yet in the file, with whether their failure has been logged.
  std::map<std::string, bool, std::less<>> dirty_;
  std::set<std::string, std::less<>> badLogged_;
  std::vector<std::pair<std::string, TableWrite>> work_;
};

}  // namespace platform
