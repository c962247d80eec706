/*
 * Turns the page's C calls into C++ values: strings come back through Take, which owns them, and
 * numeric answers become bool or StoreState.
 */
#include "web/storage.h"

#include <cstdlib>

#include "web/host_calls.h"

namespace web {

namespace {

// Frees p after copying it, so p must come from malloc. Null means no value; an empty string is a
// value.
std::optional<std::string> Take(char* p) {
  if (!p) return std::nullopt;
  std::string s(p);
  std::free(p);
  return s;
}

}  // namespace

std::optional<std::string> StorageGet(const std::string& key) {
  return Take(dorvanti_storage_get(key.c_str()));
}

bool StorageSet(const std::string& key, const std::string& value) {
  return dorvanti_storage_set(key.c_str(), value.c_str()) != 0;
}

void StorageRemove(const std::string& key) {
  dorvanti_storage_remove(key.c_str());
}

StoreState StorageState() {
  switch (dorvanti_storage_state()) {
    case 0:
      return StoreState::Landed;
    case 1:
      return StoreState::Writing;
    default:
      return StoreState::Refused;
  }
}

std::vector<std::string> StorageKeys() {
  std::vector<std::string> keys;
  std::string all = Take(dorvanti_storage_keys()).value_or("");
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    // Empty pieces are skipped, so "a\nb\n" gives two keys.
    if (end > at) keys.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return keys;
}

}  // namespace web
