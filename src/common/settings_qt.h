#pragma once
#include <QSettings>
#include <memory>

#include "common/settings_store.h"

namespace vorn {

// The per-user store on Linux: an INI file under the user's configuration
// folder, each section a group. Windows uses the registry store of the
// platform layer instead (platform::OpenSystemSettingsStore), which names
// values exactly as the keys stand.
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
