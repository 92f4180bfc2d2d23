#pragma once
// Every key of the launcher's preferences, with its section, default and the
// conversion its readers apply. No key text appears anywhere else.
#include <cstdint>
#include <optional>
#include <string>

#include "common/settings_store.h"

namespace vorn {

enum class Pref {
  AppPath,
  LastUsedVersion,
  LastUsedGame,
  LastUsedRenderer,
  Close,
  GameSetting,
  Log,
  ShotInterval,
  Bezel,
  StartTrainer,
  ListAvailableGames,
  BackgroundSize,
  EmulatorTitle,  // the emulator window's whole caption; set by hand, never written
  WineCommand,
  WinePrefix,
  ArcadeMode,  // "1" while arcade mode is on: it opens again at the next start
  ArcadeIdleMinutes,  // arcade mode's screensaver starts after this long without input; 0: never
  ArcadeCollection,   // the collection arcade mode shows: "All", "Favourites" or "Recent"
  ArcadeOrder,        // arcade mode's list order: "Number" or "Title"
  ArcadeSwapAB,       // "1": the pad's right face button confirms and the lower one goes back
  ArcadeKiosk,        // "1": a cabinet; the pad and the menu cannot leave, quit or undo
  ArcadeQuitCombo,    // the pad buttons held to end a running game ("Back+Start"), or "off"
  ArcadeQuitHoldMs,   // how long they are held
};

struct PrefInfo {
  const char* section;
  const char* key;
  const char* fallback;  // returned when the key is missing
};

const PrefInfo& PrefKeyInfo(Pref pref);

std::string ReadPrefText(const SettingsStore& store, Pref pref);
std::optional<std::int16_t> ReadPrefInteger(const SettingsStore& store, Pref pref);
std::optional<std::int32_t> ReadPrefLong(const SettingsStore& store, Pref pref);
std::optional<double> ReadPrefNumber(const SettingsStore& store, Pref pref);
std::optional<bool> ReadPrefBoolean(const SettingsStore& store, Pref pref);
std::int32_t ReadPrefLeadingNumber(const SettingsStore& store, Pref pref);
// A stored switch ("Close", "GameSetting", "Log") read as an integer: 0 off,
// 1 on; anything else fails and leaves the switch as it was.
std::optional<bool> ReadSwitch(const SettingsStore& store, Pref pref);
bool WritePref(SettingsStore& store, Pref pref, const std::string& value);

// The background picture chosen for a game: section "BG", the list text as key.
inline constexpr char kBackgroundSection[] = "BG";

// A folder typed by hand: a leading "~" becomes $HOME, "$VAR" and "${VAR}"
// the variable's value. A variable that is not set is left as written, so a
// message names what the user typed rather than a wrong folder.
std::string ExpandPath(const std::string& text);

// AppPath: "Settings"/"AppPath" (expanded) or the launcher's own folder,
// ending in the separator.
std::string ReadAppPath(const SettingsStore& store, const std::string& programFolder);
// A chosen, given or stored folder as AppPath: expanded, made absolute (a
// relative name is the working folder's), with letter case as found and ".",
// ".." and symbolic links resolved as far as it exists, ending in the
// separator. So one folder has one AppPath however it was named.
std::string AsAppPath(const std::string& folder);

// How a Windows emulator is run on Linux: "Settings"/"WineCommand" (default
// "wine" from the PATH) and "Settings"/"WinePrefix" (default: Wine's own),
// both set by hand and expanded like AppPath.
struct WineSettings {
  std::string command;
  std::string prefix;  // empty: Wine's own choice
};
WineSettings ReadWineSettings(const SettingsStore& store);

// Portable mode: a "VornFE.ini" beside the program is the store instead of
// the per-user one. The file's path when it is there.
inline constexpr char kPortableStoreFile[] = "VornFE.ini";
std::optional<std::string> PortableStorePath(const std::string& programFolder);

}  // namespace vorn
