#include "common/preferences.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/convert.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "common/textrules.h"

namespace vorn {
namespace {

constexpr std::array<PrefInfo, 23> kPrefs = {{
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
    {"Settings", "WineCommand", "wine"},
    {"Settings", "WinePrefix", ""},
    {"Settings", "ArcadeMode", "0"},
    {"Settings", "ArcadeIdleMinutes", "5"},
    {"Settings", "ArcadeCollection", "All"},
    {"Settings", "ArcadeOrder", "Number"},
    {"Settings", "ArcadeSwapAB", "0"},
    {"Settings", "ArcadeKiosk", "0"},
    {"Settings", "ArcadeQuitCombo", "Back+Start"},
    {"Settings", "ArcadeQuitHoldMs", "1000"},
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

namespace {

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string ExpandPath(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  if (!text.empty() && text[0] == '~' && (text.size() == 1 || text[1] == '/' || text[1] == '\\')) {
    if (const char* home = std::getenv("HOME"); home && *home) {
      out = home;
      i = 1;
    }
  }
  while (i < text.size()) {
    if (text[i] != '$') {
      out += text[i++];
      continue;
    }
    const bool braced = i + 1 < text.size() && text[i + 1] == '{';
    std::size_t start = i + (braced ? 2 : 1), end = start;
    while (end < text.size() && IsNameChar(text[end])) ++end;
    const bool closed = !braced || (end < text.size() && text[end] == '}');
    const char* value = end > start && closed ? std::getenv(text.substr(start, end - start).c_str()) : nullptr;
    if (!value) {  // not a variable, or not set: kept as written
      out += text[i++];
      continue;
    }
    out += value;
    i = end + (braced ? 1 : 0);
  }
  return out;
}

namespace {

// A folder's one name: absolute (a relative name is taken from the working
// folder), letter case as found, "." and ".." and symbolic links resolved as
// far as it exists; no trailing separator but a root's.
std::string CanonicalFolder(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path absolute = fs::absolute(PathFromUtf8(path), ec);
  if (ec || path.empty()) return path;
  const fs::path found = PathFromUtf8(ResolvePath(Utf8FromPath(absolute)));
  fs::path canonical = fs::weakly_canonical(found, ec);
  if (ec) canonical = found.lexically_normal();
  std::string out = Utf8FromPath(canonical.make_preferred());
  while (out.size() > 1 && (out.back() == '/' || out.back() == platform::Separator()) &&
         !PathFromUtf8(out).relative_path().empty())
    out.pop_back();
  return out;
}

}  // namespace

std::string AsAppPath(const std::string& folder) {
  // Made absolute once, here: the launch starts the emulator in this folder,
  // so a relative name would no longer name it, and the history keeps one
  // record a folder however it was named.
  std::string path = CanonicalFolder(ExpandPath(folder));
  if (path.empty() || path.back() != platform::Separator()) path += platform::Separator();
  return path;
}

std::string ReadAppPath(const SettingsStore& store, const std::string& programFolder) {
  const auto& info = PrefKeyInfo(Pref::AppPath);
  // An empty value names no folder: the program's own, as when none is stored
  // (made absolute, it would be the root folder).
  const std::string stored = store.Read(info.section, info.key, programFolder);
  return AsAppPath(stored.empty() ? programFolder : stored);
}

WineSettings ReadWineSettings(const SettingsStore& store) {
  std::string command = ExpandPath(ReadPrefText(store, Pref::WineCommand));
  if (command.empty()) command = PrefKeyInfo(Pref::WineCommand).fallback;
  return {command, ExpandPath(ReadPrefText(store, Pref::WinePrefix))};
}

std::optional<std::string> PortableStorePath(const std::string& programFolder) {
  std::string path = programFolder;
  if (!path.empty() && path.back() != platform::Separator()) path += platform::Separator();
  path += kPortableStoreFile;
  // An empty file counts: "touch VornFE.ini" is how a user makes one.
  if (!PathExists(path) || IsDirectory(path)) return std::nullopt;
  return path;
}

std::optional<bool> ReadSwitch(const SettingsStore& store, Pref pref) {
  auto v = ReadPrefInteger(store, pref);
  return v ? SwitchValue(*v) : std::nullopt;
}

}  // namespace vorn
