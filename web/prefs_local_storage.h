// The preference store on the page's store (IndexedDB, web/store_idb.js; localStorage where
// that could not take the old data yet). Keys are the game's own; each value
// carries its kind ("i" and a decimal 32-bit integer, or "s" and the UTF-8 text) so that a
// text under an integer key reads as absent, as in the other stores. Every set is written
// before it returns. When the browser refuses a write (storage full, or switched off in a
// private window), the value lives in memory, one error names its key, and it is written
// again at the next set. A group of sets is first written whole as one journal item, then
// applied; a visit that finds a journal left by a page closed halfway applies it first.
#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/prefs.h"

namespace web {

class LocalStoragePreferenceStore : public platform::PreferenceStore {
 public:
  // The stored format's version, kept under kFormatKey; later versions migrate forward.
  static constexpr int kFormatVersion = 1;
  static constexpr const char* kFormatKey = "dorvanti.format";
  static constexpr const char* kJournalKey = "dorvanti.journal";

  explicit LocalStoragePreferenceStore(std::function<void(const std::string&)> logError = nullptr);

  int32_t GetInt(std::string_view key, int32_t fallback) override;
  void SetInt(std::string_view key, int32_t value) override;
  std::u16string GetString(std::string_view key, std::u16string_view fallback) override;
  void SetString(std::string_view key, std::u16string_view value) override;
  std::map<std::string, Value> All() override;
  void BeginGroup() override { ++group_; }
  void EndGroup() override;

  // False once a write has been refused, or where the page has no store that outlives it.
  bool Durable() const;
  // Whether the page's store has put every set on disk (its transaction completed).
  Saved SaveState() override;

  // The stored form of a value, and back; false when the stored text is not of that kind.
  static std::string EncodeInt(int32_t value);
  static std::string EncodeText(std::u16string_view value);
  static bool DecodeInt(const std::string& stored, int32_t& out);
  static bool DecodeText(const std::string& stored, std::u16string& out);

 private:
  void Set(std::string_view key, std::string stored);
  // Writes every waiting value; false when the browser refused one.
  bool Flush();
  bool Put(const std::string& key, const std::string& stored);
  void ApplyJournal();
  std::optional<std::string> Stored(std::string_view key) const;

  std::function<void(const std::string&)> logError_;
  platform::MemoryPreferenceStore memory_;  // values whose write was refused, or grouped
  // Keys not yet in storage, in the stored form, with whether their refusal was logged.
  std::map<std::string, std::pair<std::string, bool>, std::less<>> unsaved_;
  int group_ = 0;
};

}  // namespace web
