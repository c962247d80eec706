#include "web/prefs_local_storage.h"

#include <charconv>

#include "engine/text.h"
#include "web/storage.h"

namespace web {

std::string LocalStoragePreferenceStore::EncodeInt(int32_t value) {
  return "i" + std::to_string(value);
}

std::string LocalStoragePreferenceStore::EncodeText(std::u16string_view value) {
  return "s" + platform::ToUtf8(value);
}

bool LocalStoragePreferenceStore::DecodeInt(const std::string& stored, int32_t& out) {
  if (stored.size() < 2 || stored[0] != 'i') return false;
  const char* end = stored.data() + stored.size();
  int32_t v = 0;
  auto [p, ec] = std::from_chars(stored.data() + 1, end, v);
  if (ec != std::errc() || p != end) return false;
  out = v;
  return true;
}

bool LocalStoragePreferenceStore::DecodeText(const std::string& stored, std::u16string& out) {
  if (stored.empty() || stored[0] != 's') return false;
  out = platform::FromUtf8(std::string_view(stored).substr(1));
  return true;
}

std::optional<std::string> LocalStoragePreferenceStore::Stored(std::string_view key) const {
  return StorageGet(std::string(key));
}

int32_t LocalStoragePreferenceStore::GetInt(std::string_view key, int32_t fallback) {
  if (unsaved_.count(key)) return memory_.GetInt(key, fallback);
  int32_t v = fallback;
  if (auto s = Stored(key); s && DecodeInt(*s, v)) return v;
  return fallback;
}

std::u16string LocalStoragePreferenceStore::GetString(std::string_view key,
                                                      std::u16string_view fallback) {
  if (unsaved_.count(key)) return memory_.GetString(key, fallback);
  std::u16string v;
  if (auto s = Stored(key); s && DecodeText(*s, v)) return v;
  return std::u16string(fallback);
}

void LocalStoragePreferenceStore::Put(std::string_view key, const std::string& stored) {
  const std::string k(key);
  if (StorageSet(k, stored)) {
    unsaved_.erase(k);
    return;
  }
  unsaved_.insert(k);
  if (!logged_ && logError_) {
    logError_(
        "the browser refused to save a preference (storage full or switched off); "
        "keeping this visit's changes in memory");
  }
  logged_ = true;
}

void LocalStoragePreferenceStore::SetInt(std::string_view key, int32_t value) {
  memory_.SetInt(key, value);
  Put(key, EncodeInt(value));
}

void LocalStoragePreferenceStore::SetString(std::string_view key, std::u16string_view value) {
  memory_.SetString(key, value);
  Put(key, EncodeText(value));
}

std::map<std::string, platform::PreferenceStore::Value> LocalStoragePreferenceStore::All() {
  std::map<std::string, Value> out;
  for (const std::string& key : StorageKeys()) {
    if (key.rfind(kServiceKeyPrefix, 0) == 0 || unsaved_.count(key)) continue;
    auto s = Stored(key);
    if (!s) continue;
    int32_t i = 0;
    std::u16string t;
    if (DecodeInt(*s, i))
      out[key] = i;
    else if (DecodeText(*s, t))
      out[key] = t;
  }
  for (auto& [key, value] : memory_.All())
    if (unsaved_.count(key)) out[key] = value;
  return out;
}

}  // namespace web
