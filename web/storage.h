// The page's store (web/store_idb.js), reached synchronously: it holds every value in memory,
// so a set is there when it returns, and it reaches the disk in a transaction of its own
// shortly after; StorageState says whether it has.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace web {

std::optional<std::string> StorageGet(const std::string& key);
// False when the browser refused the write (storage full or switched off).
bool StorageSet(const std::string& key, const std::string& value);
void StorageRemove(const std::string& key);
std::vector<std::string> StorageKeys();
enum class StoreState { Landed, Writing, Refused };
StoreState StorageState();

// Keys of the app's own records (leaderboards, reminders) start with this, so they never
// meet the game's preference keys.
inline constexpr const char* kServiceKeyPrefix = "dorvanti.";

}  // namespace web
