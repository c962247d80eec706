// What the two halves of the preference store share: the kinds a value is stored as and the
// small SQLite helpers. Only the store's own files include this.
#pragma once
#include <string>
#include <string_view>

struct sqlite3;

namespace platform::prefs_sqlite {

constexpr int kInt = 0;
constexpr int kText = 1;

bool IsBusy(int rc);
// Waits up to `ms` for a lock another connection holds, trying again every millisecond.
void WaitFor(sqlite3* db, int ms);
int Exec(sqlite3* db, const char* sql);
std::string Message(sqlite3* db, int rc);
std::string Quoted(std::string_view key);

}  // namespace platform::prefs_sqlite
