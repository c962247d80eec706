// The key-value preference store: 32-bit integers and texts, each get with a default.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  virtual int32_t GetInt(std::string_view key, int32_t fallback) = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual std::u16string GetString(std::string_view key, std::u16string_view fallback) = 0;
  virtual void SetString(std::string_view key, std::u16string_view value) = 0;
  using Value = std::variant<int32_t, std::u16string>;
  // Every stored key with its value, for tools and tests.
  virtual std::map<std::string, Value> All() = 0;
  // The sets made between the two reach the file together or not at all (groups nest). Keys
  // that only make sense together, such as a record and its check copy, are set in a group.
  virtual void BeginGroup() {}
  virtual void EndGroup() {}

  // A change made against the stored values as they are now, not as this run loaded them:
  // inside `change`, gets answer the store's current value (another copy of the game may have
  // written it since) and sets land with it, in one write that no other copy can come between.
  // A count that adds (the statistics, a stock) or a record that only rises is changed here,
  // so that two copies on one store never undo each other. Nests with groups.
  virtual void Update(const std::function<void()>& change);
  // Adds `delta` (32-bit two's complement) to the stored integer, absent reading as
  // `fallback`, inside an update; the new value.
  int32_t AddInt(std::string_view key, int32_t delta, int32_t fallback);

  // Whether every set made so far has reached the store for good: Landed; Waiting while a
  // write is still under way (the browser's store writes after the call returns); Refused when
  // the store would not take it (the disk full, a lock), its values kept in memory meanwhile.
  enum class Saved { Landed, Waiting, Refused };
  virtual Saved SaveState() { return Saved::Landed; }
};

// A group for the length of a block.
class PreferenceGroup {
 public:
  explicit PreferenceGroup(PreferenceStore& store) : store_(store) { store_.BeginGroup(); }
  ~PreferenceGroup() { store_.EndGroup(); }
  PreferenceGroup(const PreferenceGroup&) = delete;
  PreferenceGroup& operator=(const PreferenceGroup&) = delete;

 private:
  PreferenceStore& store_;
};

class MemoryPreferenceStore : public PreferenceStore {
 public:
  int32_t GetInt(std::string_view key, int32_t fallback) override;
  void SetInt(std::string_view key, int32_t value) override;
  std::u16string GetString(std::string_view key, std::u16string_view fallback) override;
  void SetString(std::string_view key, std::u16string_view value) override;
  std::map<std::string, Value> All() override { return {values_.begin(), values_.end()}; }

 private:
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace platform
