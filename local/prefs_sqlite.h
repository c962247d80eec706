// The durable preference store: one SQLite file, every set committed before it returns.
#pragma once
#include <functional>
#include <string>

#include "platform/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePreferenceStore : public PreferenceStore {
 public:
  // Opens or creates the file. A damaged file is moved aside (its new name goes to the log)
  // and the store starts empty; nothing is overwritten. `log` receives error lines.
  explicit SqlitePreferenceStore(std::string path,
                                 std::function<void(const std::string&)> log = nullptr);
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t fallback) override;
  void SetInt(std::string_view key, int32_t value) override;
  std::u16string GetString(std::string_view key, std::u16string_view fallback) override;
  void SetString(std::string_view key, std::u16string_view value) override;
  std::map<std::string, Value> All() override;

  // False when even a fresh file could not be opened; the store then keeps values in memory.
  bool Durable() const { return db_ != nullptr; }
  const std::string& Path() const { return path_; }
  sqlite3* Handle() const { return db_; }  // for other tables kept in the same file

  // $XDG_DATA_HOME/dorvanti/prefs.sqlite, else ~/.local/share/dorvanti/prefs.sqlite.
  static std::string DefaultPath();

 private:
  // Both return SQLite's primary result code.
  int Inspect();
  int Open();
  void Close();
  void Fail(const std::string& what);
  void Put(std::string_view key, int kind, int64_t ival, const std::string& sval);

  std::string path_;
  std::function<void(const std::string&)> log_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  MemoryPreferenceStore fallback_;  // used only when the file cannot be opened at all
};

}  // namespace platform
