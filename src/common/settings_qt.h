#pragma once
#include <QSettings>
#include <functional>
#include <memory>
#include <string>

#include "common/inifile.h"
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
  // Why the INI file is not read or not written, naming it; empty when it is
  // as it should be. Told once, by whoever opened the store.
  const std::string& Problem() const { return check_.problem; }

 private:
  void Open(const QString& iniFile, const std::function<std::unique_ptr<QSettings>()>& make);

  IniFileCheck check_;
  std::unique_ptr<QSettings> settings_;  // null when the file may not even be read
};

}  // namespace vorn
