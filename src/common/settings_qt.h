#pragma once
#include <QSettings>
#include <memory>

#include "common/settings_store.h"

namespace vorn {

// The per-user store: an INI file under the user's configuration folder on
// Linux, the registry on Windows; each section is a group.
class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();                               // the user's own store
  explicit QtSettingsStore(const QString& iniFile);  // a given INI file
  std::optional<std::string> Get(const std::string& section, const std::string& key) const override;
  bool Set(const std::string& section, const std::string& key, const std::string& value) override;

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace vorn
