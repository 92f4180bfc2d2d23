#pragma once
// The main window's start-up and shut-down decisions, kept out of the form.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/detection.h"
#include "common/platform/platform.h"
#include "common/preferences.h"
#include "common/settings_store.h"
#include "launcher/catalogue.h"

namespace vorn {

// "VoRn 1.1 ..." / "VoRn 1.02 ..." / "Vorn 2002 0.9-beta ...": the first credit label.
std::string EmulatorCredit(const std::string& vornVer);

// The list position start-up selects for a stored "LastUsedGame": the stored
// position when the list has it, else the first entry; -1 for an empty list.
int StartupSelection(std::int32_t lastUsedGame, int count);

// "Play" takes clicks when the emulator was found at start-up and the game
// list holds an entry; the list itself takes input whenever it holds one.
bool PlayEnabled(bool emulatorFound, int listCount);

// "StartTrainer" read as a number equals 1 (and the entry is shown).
bool TrainerAutoStart(const SettingsStore& store, bool trainerVisible);

struct ShutdownState {
  int selectedPosition = -1;
  bool close = false;
  bool gameSetting = false;
  bool log = false;
  std::string vornVer;
  Renderer renderer = Renderer::D3D;
};
// The six writes of shut-down, in order; a failing write does not stop the rest.
void WriteShutdown(SettingsStore& store, const ShutdownState& state);

// The emulator folder.
// AppPath at start-up: the command line's folder for this run when given,
// else the stored or default one (see ReadAppPath).
std::string StartupAppPath(const SettingsStore& store, const std::string& programFolder,
                           const std::optional<std::string>& commandLineFolder);
// The folder holds a usable "Vorn.exe". While it does not, start-up writes
// nothing into it.
bool HoldsEmulator(const std::string& appPath);
// Why it does not: the file (or its folder) is missing or empty, or this
// user may not search the folder or read the file.
enum class EmulatorCheck { Found, Missing, Denied };
EmulatorCheck CheckEmulator(const std::string& appPath);
// "<path> does not exist." or "<path> cannot be read (permission denied)."
// for AppPath + "Vorn.exe"; empty when it was found.
std::string EmulatorProblem(const std::string& appPath);
// What start-up does before it loads a folder without the emulator. The
// first start of an installed launcher (no "AppPath" stored, none given,
// nothing beside the program) goes straight to the folder chooser: a
// message about the program's own folder would name one the user never
// chose. A folder that was stored or given is named in the message first.
struct StartupFolderStep {
  std::string message;  // shown first; empty: none
  bool choose = false;  // the folder chooser opens (kEmulatorFolderPrompt)
};
StartupFolderStep FolderStepAtStartup(const SettingsStore& store, const std::string& appPath, bool folderGiven);
// The folder the chooser opens in: AppPath, except while it is still the
// program's own folder that nobody chose (the first start of an installed
// launcher: /usr/bin), where the working folder is shown instead, so a
// relative name typed into the chooser means what it means in a shell.
std::string EmulatorChooserStart(const SettingsStore& store, const std::string& appPath, bool folderGiven);
// On the command line: why there is no emulator in the folder (as
// EmulatorProblem), and how to name one.
std::string NoEmulatorOnCommandLine(const std::string& appPath);
// The line the window shows in place of the emulator's release while none
// is found, pointing at the menu entry that chooses the folder.
std::string NoEmulatorLine(const std::string& appPath);
// The same at start-up, where AppPath may still be the program's own folder
// that nobody chose (cancelled on the first start): that one is not named.
std::string NoEmulatorLine(const SettingsStore& store, const std::string& appPath, bool folderGiven);
// The folder chooser's prompt, and what a chosen folder does: when it holds
// the emulator it becomes "Settings"/"AppPath" and its AppPath is returned;
// otherwise nothing is stored.
inline constexpr char kEmulatorFolderPrompt[] = "Choose the folder that holds Vorn.exe";
std::optional<std::string> AdoptEmulatorFolder(SettingsStore& store, const std::string& chosen);
// On Linux a Windows "Vorn.exe" runs through Wine: its server (and a new
// prefix) is started in the background now, so the first launch does not
// wait for it. The prefix's making, when it was started, to wait on.
std::shared_ptr<platform::ProgramEnd> WarmUpWine(const std::string& appPath, const SettingsStore& store);
// The Wine prefix "Play" has to wait for, not made yet for the emulator in
// `appPath`; empty when there is none (no Wine, or made).
std::string WinePrefixToWaitFor(const std::string& appPath, const SettingsStore& store);
// Starts making it, as the warm-up does; Wine's messages go to the output file.
std::shared_ptr<platform::ProgramEnd> MakeWinePrefixFor(const std::string& appPath, const SettingsStore& store);
// "Play" waits no longer than this for it: a Wine that hangs making it
// still gets the game started, to fail or run as it may.
inline constexpr int kWinePrefixWaitLimitMs = 5 * 60 * 1000;
// What the launcher shows while "Play" waits for it: the whole note (arcade
// mode's message), and two lines for the main window's line under the list:
// the headline, and `folderLead` followed by the prefix, which may be
// shortened to fit.
struct WinePrefixWait {
  std::string whole;
  std::string headline;
  std::string folderLead;
};
WinePrefixWait WinePrefixWaitNote(const std::string& prefix);

// The game list the window shows for this folder and store.
GameList ListedGames(const std::string& appPath, const SettingsStore& store);
// Why a list of `count` entries is empty when "List Only Available Roms" is
// on: the roms folder searched and the filter; nullopt otherwise.
std::optional<std::string> EmptyListNote(const std::string& appPath, const SettingsStore& store, int count);
// Its short form, for the empty list's own box.
inline constexpr char kEmptyListHint[] = "No rom archive found (\"List Only Available Roms\" is on)";

// A game number as the command line takes it: whole decimal digits without
// a sign, blanks or leading zeros ("0" itself aside); nullopt for anything else.
std::optional<int> ParseGameNumber(const std::string& text);

// Where the one-launcher-per-store lock lives: beside a portable store's
// "VornFE.ini", else in the user's own folder `userFolder` (ending in the
// separator). The channel a second start reaches the first through lies beside it.
std::string InstanceLockPath(const std::optional<std::string>& portableStore, const std::string& userFolder);
// Why no window opens when that lock is a FIFO, device, socket, folder or
// link: nothing can hold it, so nothing would keep a second window off the store.
std::string InstanceLockNotAFileMessage(const std::string& lockPath);

std::string MissingFileMessage(const std::string& path);       // "<path> does not exist."
std::string MissingOutputMessage(const std::string& path);     // "File '<path>' does not exist."
std::string AboutText(const std::string& emulatorCredit);      // four lines, CR LF between

}  // namespace vorn
