// The browser's localStorage, reached synchronously: a set is in the store when it returns.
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

// Keys of the app's own records (leaderboards, reminders) start with this, so they never
// meet the game's preference keys.
inline constexpr const char* kServiceKeyPrefix = "dorvanti.";

}  // namespace web
