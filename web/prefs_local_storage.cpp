/*
 * Saves typed preferences as tagged strings, and still answers with the latest value when the
 * browser refuses a write. A setter puts the value in memory_ and hands its encoded form to Set,
 * which parks it in unsaved_ and flushes at once unless a group is open. Getters take a key found
 * in unsaved_ from memory_ and any other from storage. unsaved_ is emptied only when a whole Flush
 * succeeds.
 */
#include "web/prefs_local_storage.h"

#include <charconv>

#include "engine/text.h"
#include "web/storage.h"
#include "web/web_services.h"

namespace web {

LocalStoragePreferenceStore::LocalStoragePreferenceStore(
    std::function<void(const std::string&)> logError)
    : logError_(std::move(logError)) {
  ApplyJournal();
  // Version 0 is the first format, which recorded none; it is read as it is. A later
  // version's storage is used as it is and its version never lowered.
  int32_t version = 0;
  // The version is stored bare, so "1" becomes "i1" to get DecodeInt's strict parse; an unreadable
  // one leaves version at 0, as a missing one does.
  if (auto v = StorageGet(kFormatKey)) DecodeInt("i" + *v, version);
  if (version < kFormatVersion) StorageSet(kFormatKey, std::to_string(kFormatVersion));
}

void LocalStoragePreferenceStore::ApplyJournal() {
  auto journal = StorageGet(kJournalKey);
  if (!journal) return;
  bool whole = true;
  // StorageSet stands left of the && so that the remaining records are still tried after one is
  // refused. The journal then stays, and replaying it later just sets the same values again.
  for (auto& r : ParseRecords(*journal))
    if (r.size() == 2) whole = StorageSet(r[0], r[1]) && whole;
  if (whole) StorageRemove(kJournalKey);
}

std::string LocalStoragePreferenceStore::EncodeInt(int32_t value) {
  return "i" + std::to_string(value);
}

std::string LocalStoragePreferenceStore::EncodeText(std::u16string_view value) {
  return "s" + platform::ToUtf8(value);
}

// out changes only on success. from_chars skips no spaces and must stop at the very end, so
// "i12x", "i 3" and the too large "i99999999999" all fail.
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

bool LocalStoragePreferenceStore::Put(const std::string& key, const std::string& stored) {
  return StorageSet(key, stored);
}

void LocalStoragePreferenceStore::Set(std::string_view key, std::string stored) {
  // A key already waiting keeps its logged mark and only its value is replaced, so a refusal
  // already reported is not reported again.
  auto it = unsaved_.find(key);
  if (it == unsaved_.end())
    unsaved_.emplace(std::string(key), std::make_pair(std::move(stored), false));
  else
    it->second.first = std::move(stored);
  if (group_ == 0) Flush();
}

void LocalStoragePreferenceStore::EndGroup() {
  // Groups nest: after two BeginGroup calls the first EndGroup takes group_ from 2 to 1 and only
  // the second flushes. An unmatched call does nothing.
  if (group_ > 0 && --group_ == 0) Flush();
}

bool LocalStoragePreferenceStore::Flush() {
  if (unsaved_.empty()) return true;
  // More than one value: the journal first, so that a page closed between two of the writes
  // leaves the whole group to be applied at the next visit, never half of it.
  bool ok = true;
  const bool journal = unsaved_.size() > 1;
  if (journal) {
    std::string j;
    // Escaping keeps a tab or line feed inside a value from being taken for a separator when
    // ApplyJournal parses this.
    for (auto& [key, v] : unsaved_) j += EscapeField(key) + "\t" + EscapeField(v.first) + "\n";
    ok = StorageSet(kJournalKey, j);
  }
  // If the journal was refused no value is written, so storage keeps the old group intact. A
  // refusal further on leaves the journal and all of unsaved_ in place, and the next Flush writes
  // everything again.
  if (ok)
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it)
      ok = Put(it->first, it->second.first);
  if (ok) {
    if (journal) StorageRemove(kJournalKey);
    unsaved_.clear();
    return true;
  }
  for (auto& [key, v] : unsaved_) {
    if (v.second) continue;
    v.second = true;
    if (logError_)
      logError_("the browser refused to save preference '" + platform::LogSafe(key, 80) +
                "' (storage full or switched off); it keeps its value for this visit and is "
                "written again at the next save");
  }
  return false;
}

bool LocalStoragePreferenceStore::Durable() const {
  return unsaved_.empty() && StorageState() != StoreState::Refused;
}

platform::PreferenceStore::Saved LocalStoragePreferenceStore::SaveState() {
  // Values still in unsaved_ have not reached the page's store, so its own state cannot speak for
  // them.
  if (!unsaved_.empty()) return Saved::Refused;
  switch (StorageState()) {
    case StoreState::Landed:
      return Saved::Landed;
    case StoreState::Writing:
      return Saved::Waiting;
    case StoreState::Refused:
      break;
  }
  return Saved::Refused;
}

void LocalStoragePreferenceStore::SetInt(std::string_view key, int32_t value) {
  memory_.SetInt(key, value);
  Set(key, EncodeInt(value));
}

void LocalStoragePreferenceStore::SetString(std::string_view key, std::u16string_view value) {
  memory_.SetString(key, value);
  Set(key, EncodeText(value));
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
