#include "common/preferences.h"

#include <array>

#include "common/convert.h"
#include "common/platform/platform.h"
#include "common/textrules.h"

namespace vorn {
namespace {

constexpr std::array<PrefInfo, 13> kPrefs = {{
    {"Settings", "AppPath", ""},
    {"Settings", "LastUsedVersion", "0.5"},
    {"Settings", "LastUsedGame", "0"},
    {"Settings", "LastUsedRenderer", "0"},
    {"Settings", "Close", "0"},
    {"Settings", "GameSetting", "1"},
    {"Settings", "Log", "0"},
    {"Settings", "ShotInterval", "5000"},
    {"Settings", "Bezel", "False"},
    {"Settings", "StartTrainer", "0"},
    {"Settings", "ListAvailableGames", "0"},
    {"BG", "Size", "2"},
    {"Settings", "EmulatorTitle", ""},
}};

}  // namespace

const PrefInfo& PrefKeyInfo(Pref pref) { return kPrefs[static_cast<std::size_t>(pref)]; }

std::string ReadPrefText(const SettingsStore& store, Pref pref) {
  const auto& info = PrefKeyInfo(pref);
  return store.Read(info.section, info.key, info.fallback);
}

std::optional<std::int16_t> ReadPrefInteger(const SettingsStore& store, Pref pref) {
  return ToInteger(ReadPrefText(store, pref));
}
std::optional<std::int32_t> ReadPrefLong(const SettingsStore& store, Pref pref) { return ToLong(ReadPrefText(store, pref)); }
std::optional<double> ReadPrefNumber(const SettingsStore& store, Pref pref) { return ToNumber(ReadPrefText(store, pref)); }
std::optional<bool> ReadPrefBoolean(const SettingsStore& store, Pref pref) { return ToBoolean(ReadPrefText(store, pref)); }
std::int32_t ReadPrefLeadingNumber(const SettingsStore& store, Pref pref) { return LeadingNumber(ReadPrefText(store, pref)); }

bool WritePref(SettingsStore& store, Pref pref, const std::string& value) {
  const auto& info = PrefKeyInfo(pref);
  return store.Set(info.section, info.key, value);
}

std::string ReadAppPath(const SettingsStore& store, const std::string& programFolder) {
  const auto& info = PrefKeyInfo(Pref::AppPath);
  std::string path = store.Read(info.section, info.key, programFolder);
  if (path.empty() || path.back() != platform::Separator()) path += platform::Separator();
  return path;
}

std::optional<bool> ReadSwitch(const SettingsStore& store, Pref pref) {
  auto v = ReadPrefInteger(store, pref);
  return v ? SwitchValue(*v) : std::nullopt;
}

}  // namespace vorn
