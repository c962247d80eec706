// The key-value preference store: 32-bit integers and texts, each get with a default.
#pragma once
#include <cstdint>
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
