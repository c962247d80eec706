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
