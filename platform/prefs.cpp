/*
 * Keeps preferences in a map in memory and builds the shared adding step on the store's interface.
 * AddInt reads and sets inside Update, whose base version only wraps the change in a group. A get
 * of the wrong type answers its fallback, while a set replaces the old value whatever its type.
 */
#include "platform/prefs.h"

namespace platform {

void PreferenceStore::Update(const std::function<void()>& change) {
  // The destructor ends the group even when `change` throws.
  PreferenceGroup together(*this);
  change();
}

int32_t PreferenceStore::AddInt(std::string_view key, int32_t delta, int32_t fallback) {
  int32_t now = fallback;
  Update([&] {
    // Unsigned addition wraps where signed overflow would be undefined: 2147483647 plus 1 gives
    // -2147483648.
    now = static_cast<int32_t>(static_cast<uint32_t>(GetInt(key, fallback)) +
                               static_cast<uint32_t>(delta));
    SetInt(key, now);
  });
  return now;
}

int32_t MemoryPreferenceStore::GetInt(std::string_view key, int32_t fallback) {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return fallback;  // a text under an integer key reads as absent
}

void MemoryPreferenceStore::SetInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
}

std::u16string MemoryPreferenceStore::GetString(std::string_view key,
                                                std::u16string_view fallback) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::u16string(fallback);
  if (auto* v = std::get_if<std::u16string>(&it->second)) return *v;
  return std::u16string(fallback);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::u16string_view value) {
  values_.insert_or_assign(std::string(key), std::u16string(value));
}

}  // namespace platform
