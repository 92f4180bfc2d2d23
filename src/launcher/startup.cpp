#include "launcher/startup.h"

#include "common/branding.h"
#include "common/convert.h"
#include "common/files.h"
#include "common/emulator.h"
#include "common/platform/platform.h"
#include "launcher/catalogue.h"

namespace vorn {

std::string EmulatorCredit(const std::string& vornVer) {
  if (StartsWith(vornVer, "1.1")) return "VoRn " + vornVer + brand::kMakersCredit11;
  if (StartsWith(vornVer, "1.0")) return "VoRn " + vornVer + brand::kMakersCredit10;
  return "Vorn 2002 " + vornVer + "-beta" + brand::kMakersCredit2002;
}

int StartupSelection(std::int32_t lastUsedGame, int count) {
  if (count <= 0) return -1;
  return lastUsedGame >= 0 && lastUsedGame < count ? lastUsedGame : 0;
}

bool PlayEnabled(bool emulatorFound, int listCount) { return emulatorFound && listCount > 0; }

bool TrainerAutoStart(const SettingsStore& store, bool trainerVisible) {
  auto v = ReadPrefNumber(store, Pref::StartTrainer);
  return trainerVisible && v && *v == 1.0;
}

void WriteShutdown(SettingsStore& store, const ShutdownState& s) {
  WritePref(store, Pref::LastUsedGame, std::to_string(s.selectedPosition));
  WritePref(store, Pref::Close, s.close ? "1" : "0");
  WritePref(store, Pref::GameSetting, s.gameSetting ? "1" : "0");
  WritePref(store, Pref::Log, s.log ? "1" : "0");
  WritePref(store, Pref::LastUsedVersion, s.vornVer);
  WritePref(store, Pref::LastUsedRenderer, RendererStoreValue(s.renderer));
}

std::string StartupAppPath(const SettingsStore& store, const std::string& programFolder,
                           const std::optional<std::string>& commandLineFolder) {
  if (commandLineFolder && !commandLineFolder->empty()) return AsAppPath(*commandLineFolder);
  return ReadAppPath(store, programFolder);
}

bool HoldsEmulator(const std::string& appPath) { return FileExists(appPath + emu::kProgram); }

std::optional<std::string> AdoptEmulatorFolder(SettingsStore& store, const std::string& chosen) {
  if (chosen.empty()) return std::nullopt;
  std::string appPath = AsAppPath(chosen);
  if (!HoldsEmulator(appPath)) return std::nullopt;
  WritePref(store, Pref::AppPath, appPath);
  return appPath;
}

bool WarmUpWine(const std::string& appPath, const SettingsStore& store) {
  if (!HoldsEmulator(appPath) || !platform::RunsThroughWine(ResolvePath(appPath + emu::kProgram))) return false;
  WineSettings wine = ReadWineSettings(store);
  platform::StartWineServer(wine.command, wine.prefix);
  return true;
}

std::vector<std::string> ListedGames(const std::string& appPath, const SettingsStore& store) {
  const std::string vornVer = HoldsEmulator(appPath) ? DetectVornVersion(appPath) : kDefaultVornVer;
  return FillGameList(vornVer, appPath, store).texts;
}

std::string MissingFileMessage(const std::string& path) { return path + " does not exist."; }
std::string MissingOutputMessage(const std::string& path) { return "File '" + path + "' does not exist."; }

std::string AboutText(const std::string& emulatorCredit) {
  return emulatorCredit + "\r\n\r\n" + brand::kAboutAuthorLine + "\r\n" + brand::kAuthorHomePage;
}

}  // namespace vorn
