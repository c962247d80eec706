// The preference store on the browser's localStorage. Keys are the game's own; each value
// carries its kind ("i" and a decimal 32-bit integer, or "s" and the UTF-8 text) so that a
// text under an integer key reads as absent, as in the other stores. Every set is written
// before it returns. When the browser refuses writes (storage full, or switched off in a
// private window), values live in memory for the rest of the visit and one error is logged.
#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/prefs.h"

namespace web {

class LocalStoragePreferenceStore : public platform::PreferenceStore {
 public:
  explicit LocalStoragePreferenceStore(std::function<void(const std::string&)> logError = nullptr)
      : logError_(std::move(logError)) {}

  int32_t GetInt(std::string_view key, int32_t fallback) override;
  void SetInt(std::string_view key, int32_t value) override;
  std::u16string GetString(std::string_view key, std::u16string_view fallback) override;
  void SetString(std::string_view key, std::u16string_view value) override;
  std::map<std::string, Value> All() override;

  // False once a write has been refused.
  bool Durable() const { return unsaved_.empty(); }

  // The stored form of a value, and back; false when the stored text is not of that kind.
  static std::string EncodeInt(int32_t value);
  static std::string EncodeText(std::u16string_view value);
  static bool DecodeInt(const std::string& stored, int32_t& out);
  static bool DecodeText(const std::string& stored, std::u16string& out);

 private:
  void Put(std::string_view key, const std::string& stored);
  std::optional<std::string> Stored(std::string_view key) const;

  std::function<void(const std::string&)> logError_;
  platform::MemoryPreferenceStore memory_;  // values whose write was refused
  std::set<std::string, std::less<>> unsaved_;
  bool logged_ = false;
};

}  // namespace web
