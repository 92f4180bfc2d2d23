/*
 * Decides what the launcher does from start-up to shut-down: which emulator folder to use, whether
 * an emulator can be read there, what to tell the user if not, which games to list and select, and
 * whether Wine has to be prepared. The folder is settled first and handed on as `appPath`;
 * CheckEmulator's answer for it then steers the messages, the chooser, the list and the Wine
 * steps. File names are appended to `appPath` directly, so it must already end in a separator. No
 * state is kept between calls, and the settings store is written only when a folder is adopted and
 * at shut-down.
 */
#include "launcher/startup.h"

#include "common/branding.h"
#include "common/convert.h"
#include "common/files.h"
#include "common/emulator.h"
#include "common/platform/platform.h"
#include "launcher/catalogue.h"

#include <filesystem>
#include <system_error>

namespace vorn {

// Only the start of the version counts, so "1.10" takes the "1.1" credit. Whatever matches neither
// prefix, an empty version included, gets the 2002 beta form.
std::string EmulatorCredit(const std::string& vornVer) {
  if (StartsWith(vornVer, "1.1")) return "VoRn " + vornVer + brand::kMakersCredit11;
  if (StartsWith(vornVer, "1.0")) return "VoRn " + vornVer + brand::kMakersCredit10;
  return "Vorn 2002 " + vornVer + "-beta" + brand::kMakersCredit2002;
}

// Returns -1 for an empty list. A stored position that no longer fits falls back to the first
// game: 7 in a list of 5 gives 0, as does a stored -1.
int StartupSelection(std::int32_t lastUsedGame, int count) {
  if (count <= 0) return -1;
  return lastUsedGame >= 0 && lastUsedGame < count ? lastUsedGame : 0;
}

bool PlayEnabled(bool emulatorFound, int listCount) { return emulatorFound && listCount > 0; }

// A missing preference counts as off, and so does a stored number other than exactly 1.
bool TrainerAutoStart(const SettingsStore& store, bool trainerVisible) {
  auto v = ReadPrefNumber(store, Pref::StartTrainer);
  return trainerVisible && v && *v == 1.0;
}

// The game is kept as its position in the list, not by name, which is why StartupSelection has to
// check it against the next list's length.
void WriteShutdown(SettingsStore& store, const ShutdownState& s) {
  WritePref(store, Pref::LastUsedGame, std::to_string(s.selectedPosition));
  WritePref(store, Pref::Close, s.close ? "1" : "0");
  WritePref(store, Pref::GameSetting, s.gameSetting ? "1" : "0");
  WritePref(store, Pref::Log, s.log ? "1" : "0");
  WritePref(store, Pref::LastUsedVersion, s.vornVer);
  WritePref(store, Pref::LastUsedRenderer, RendererStoreValue(s.renderer));
}

// The command line's folder wins over the stored one but is not stored here, so it holds for this
// run only. An empty one counts as not given.
std::string StartupAppPath(const SettingsStore& store, const std::string& programFolder,
                           const std::optional<std::string>& commandLineFolder) {
  if (commandLineFolder && !commandLineFolder->empty()) return AsAppPath(*commandLineFolder);
  return ReadAppPath(store, programFolder);
}

bool HoldsEmulator(const std::string& appPath) { return CheckEmulator(appPath) == EmulatorCheck::Found; }

EmulatorCheck CheckEmulator(const std::string& appPath) {
  const std::string path = ResolvePath(appPath + emu::kProgram);
  std::error_code ec;
  // The error_code form reports a failure without throwing. It comes before the existence test so
  // that a folder that may not be searched gives Denied, not Missing.
  const auto status = std::filesystem::status(PathFromUtf8(path), ec);
  (void)status;  // the error alone tells
  if (ec == std::errc::permission_denied) return EmulatorCheck::Denied;  // a folder on the way may not be searched
  if (!FileExists(path)) return EmulatorCheck::Missing;
  // Its length alone is not enough: release detection and Wine read it.
  return ReadFileBytes(path, 1) ? EmulatorCheck::Found : EmulatorCheck::Denied;
}

// An empty result means the emulator was found and can be read; FolderStepAtStartup relies on
// that.
std::string EmulatorProblem(const std::string& appPath) {
  switch (CheckEmulator(appPath)) {
    case EmulatorCheck::Found: return {};
    case EmulatorCheck::Missing: return MissingFileMessage(appPath + emu::kProgram);
    case EmulatorCheck::Denied: return appPath + emu::kProgram + " cannot be read (permission denied).";
  }
  return {};
}

namespace {

// No folder was stored or given and none found beside the program.
bool NoFolderChosenYet(const SettingsStore& store, const std::string& appPath, bool folderGiven) {
  const auto& key = PrefKeyInfo(Pref::AppPath);
  // Denied does not count as "not chosen yet": a program that is there but unreadable deserves its
  // own message.
  return !folderGiven && !store.Get(key.section, key.key) && CheckEmulator(appPath) == EmulatorCheck::Missing;
}

}  // namespace

// Three outcomes: nothing to do, the chooser without a message on a first start, or the chooser
// with the problem told first.
StartupFolderStep FolderStepAtStartup(const SettingsStore& store, const std::string& appPath, bool folderGiven) {
  std::string problem = EmulatorProblem(appPath);
  if (problem.empty()) return {};
  if (NoFolderChosenYet(store, appPath, folderGiven)) return {{}, true};
  return {problem, true};
}

// A first start opens the chooser in the current directory; otherwise it opens at the folder that
// failed, so the user can correct it from there.
std::string EmulatorChooserStart(const SettingsStore& store, const std::string& appPath, bool folderGiven) {
  return NoFolderChosenYet(store, appPath, folderGiven) ? AsAppPath(".") : appPath;
}

std::string NoEmulatorOnCommandLine(const std::string& appPath) {
  return EmulatorProblem(appPath) +
         " Name the emulator's folder with --emulator-folder DIR, or choose it in the window (File > Emulator "
         "Folder...).";
}

std::string NoEmulatorLine(const std::string& appPath) {
  // Drops the trailing separator for display, "/games/vorn/" becoming "/games/vorn"; a lone "/"
  // stays whole.
  const std::string folder = appPath.size() > 1 ? appPath.substr(0, appPath.size() - 1) : appPath;
  const std::string what = CheckEmulator(appPath) == EmulatorCheck::Denied
                               ? std::string(emu::kProgram) + " in " + folder + " cannot be read (permission denied)"
                               : std::string("No ") + emu::kProgram + " in " + folder;
  return what + ": File > Emulator Folder...";
}

std::string NoEmulatorLine(const SettingsStore& store, const std::string& appPath, bool folderGiven) {
  if (NoFolderChosenYet(store, appPath, folderGiven)) return "No emulator folder chosen yet: File > Emulator Folder...";
  return NoEmulatorLine(appPath);
}

// The store is written only after the check, so a cancelled chooser (empty `chosen`) or a folder
// without a readable emulator leaves the earlier path in place. Both give nullopt.
std::optional<std::string> AdoptEmulatorFolder(SettingsStore& store, const std::string& chosen) {
  if (chosen.empty()) return std::nullopt;
  std::string appPath = AsAppPath(chosen);
  if (!HoldsEmulator(appPath)) return std::nullopt;
  WritePref(store, Pref::AppPath, appPath);
  return appPath;
}

namespace {

// The emulator's program when it runs through Wine; else empty.
std::string WineProgram(const std::string& appPath) {
  const std::string program = ResolvePath(appPath + emu::kProgram);
  return HoldsEmulator(appPath) && platform::RunsThroughWine(program) ? program : std::string();
}

}  // namespace

// Null when the emulator is missing, unreadable or does not run through Wine. The Wine settings
// are read at each call, so a changed command or prefix counts from the next one.
std::shared_ptr<platform::ProgramEnd> WarmUpWine(const std::string& appPath, const SettingsStore& store) {
  const std::string program = WineProgram(appPath);
  if (program.empty()) return nullptr;
  WineSettings wine = ReadWineSettings(store);
  return platform::StartWineServer(wine.command, wine.prefix, program, ResolvePath(appPath + emu::kOutputFile));
}

std::string WinePrefixToWaitFor(const std::string& appPath, const SettingsStore& store) {
  const std::string program = WineProgram(appPath);
  if (program.empty()) return {};
  WineSettings wine = ReadWineSettings(store);
  return platform::WinePrefixToMake(wine.command, wine.prefix, program);
}

// Takes its program, command and prefix from the same sources as WinePrefixToWaitFor, so the
// prefix made is the one that was asked about.
std::shared_ptr<platform::ProgramEnd> MakeWinePrefixFor(const std::string& appPath, const SettingsStore& store) {
  const std::string program = WineProgram(appPath);
  if (program.empty()) return nullptr;
  WineSettings wine = ReadWineSettings(store);
  return platform::MakeWinePrefix(wine.command, wine.prefix, program, ResolvePath(appPath + emu::kOutputFile));
}

WinePrefixWait WinePrefixWaitNote(const std::string& prefix) {
  // The last text ends in "in " because the folder is meant to follow it.
  return {"Preparing Wine for its first start… Wine is setting up its folder " + prefix +
              " (about 700 MB). This happens once; the game starts when Wine is ready.",
          "Preparing Wine for its first start…", "Made once, in "};
}

// Without a readable emulator there is no release to detect, so the default one's list is filled;
// PlayEnabled still keeps "Play" off then.
GameList ListedGames(const std::string& appPath, const SettingsStore& store) {
  const std::string vornVer = HoldsEmulator(appPath) ? DetectVornVersion(appPath) : kDefaultVornVer;
  return FillGameList(vornVer, appPath, store);
}

std::optional<std::string> EmptyListNote(const std::string& appPath, const SettingsStore& store, int count) {
  // Only the filter explains an empty list here; with it off or never stored there is no note.
  if (count > 0 || !ReadPrefBoolean(store, Pref::ListAvailableGames).value_or(false)) return std::nullopt;
  return "No rom archive found in " + ResolvePath(RomsFolder(appPath)) +
         " and \"List Only Available Roms\" is on (Options > Setup...), so no game is listed.";
}

std::optional<int> ParseGameNumber(const std::string& text) {
  // The limit keeps the number below 2147483647, the largest 32-bit int, so the cast below loses
  // nothing.
  auto number = ParseCommandNumber(text, 999999999);
  if (!number) return std::nullopt;
  return static_cast<int>(*number);
}

// With a portable store the lock lies beside it, "/usb/my.ini" giving "/usb/VornFE.lock", so
// stores in one folder share a lock. `userFolder` must end in a separator.
std::string InstanceLockPath(const std::optional<std::string>& portableStore, const std::string& userFolder) {
  if (portableStore) return Utf8FromPath(PathFromUtf8(*portableStore).replace_filename("VornFE.lock"));
  return userFolder + "VornFE.lock";
}

std::string InstanceLockNotAFileMessage(const std::string& lockPath) {
  return "The launcher's lock " + lockPath +
         " is not a regular file (a FIFO, device, socket, folder or link), so this launcher cannot tell whether "
         "another one runs on the same settings; it did not open. Remove " + lockPath + " and start it again.";
}

std::string MissingFileMessage(const std::string& path) { return path + " does not exist."; }
std::string MissingOutputMessage(const std::string& path) { return "File '" + path + "' does not exist."; }

std::string AboutText(const std::string& emulatorCredit) {
  return emulatorCredit + "\r\n\r\n" + brand::kAboutAuthorLine + "\r\n" + brand::kAuthorHomePage;
}

}  // namespace vorn
