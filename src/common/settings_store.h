#pragma once
// The launcher's per-user preferences: text values addressed by section and
// key under the application name "VornFE". Core code sees only this interface.
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vorn {

inline constexpr char kSettingsApplication[] = "VornFE";

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> Get(const std::string& section, const std::string& key) const = 0;
  // False when the value could not be stored; callers skip the step.
  virtual bool Set(const std::string& section, const std::string& key, const std::string& value) = 0;

  std::string Read(const std::string& section, const std::string& key, const std::string& fallback) const {
    auto v = Get(section, key);
    return v ? *v : fallback;
  }
};

// For tests and for a launcher whose store cannot be opened.
class MemorySettingsStore : public SettingsStore {
 public:
  std::optional<std::string> Get(const std::string& section, const std::string& key) const override {
    auto it = values_.find({section, key});
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  bool Set(const std::string& section, const std::string& key, const std::string& value) override {
    values_[{section, key}] = value;
    return true;
  }

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

}  // namespace vorn
