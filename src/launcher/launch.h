#pragma once
// The launch of the emulator: one structured command from which both the
// batch file's line and the process start are made, so the two never differ.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/detection.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "common/preferences.h"
#include "common/settings_store.h"

namespace vorn {

// What the main window tells the launch.
struct LaunchState {
  std::string appPath;   // ends in the separator
  std::string gameText;  // the selected list text
  bool perGame = false;  // "Game Setting"
  Renderer renderer = Renderer::D3D;
  WineSettings wine{"wine", ""};  // how a Windows emulator runs on Linux
};

struct LaunchCommand {
  std::string program;                 // AppPath + "Vorn.exe"
  std::vector<std::string> arguments;  // game number, then one argument a file
  std::string argumentText;            // the same as the batch line writes them
};

// The game number and the configuration files in use (each only when non-empty);
// with `shortPaths`, the program and the files by their 8.3 names.
LaunchCommand BuildLaunchCommand(const LaunchState& state, bool shortPaths = false);

// The batch file's one line (without its line end): the program quoted, the
// arguments, " >output.txt"; "%" doubled so no name expands a variable.
std::string BatchLine(const LaunchCommand& command);

// With "Game Setting" on, the game's own controller file replaces the global
// one (the plug-in reads only the global name). True when copied; `note` then
// says when the global file's bytes could not be kept in the history. One
// over kReadLimit is not copied, and `note` says so; other failures stay silent.
bool CopyGameControllerFile(const LaunchState& state, std::string* note = nullptr);

struct LaunchResult {
  bool batchWritten = false;
  // The whole output when it holds "ERROR", followed by Wine's report when
  // Wine could not run the emulator; the reason when nothing started. Else empty.
  std::string errorOutput;
  std::string batchLine;    // what the batch file holds (also when it could not be written)
  bool started = false;     // a program was started
  long processId = 0;       // the started program, 0 when not known
  std::shared_ptr<platform::ProgramEnd> program;  // its end, when it can be waited for
  std::string lockMark;     // this launch's mark in the folder's lock file; empty: none
  bool busy = false;        // another launch held the folder all the while: nothing was done
  std::string refusal{};    // busy, or no lock file to hold: why nothing was done (errorOutput says it too)
  std::string copyNote{};   // the game's controller file was not copied (which, and why), or the global one not kept
};

// Blocks for up to the milliseconds given, over early once the started
// program has ended; true when it has.
using ProgramEnded = std::function<bool(int)>;
// The wait for the emulator's first output: up to `limitMs`, over as soon as
// `ended` says the program has ended. Tests pass their own.
using OutputWait = std::function<void(int limitMs, const ProgramEnded& ended)>;
void WaitForOutput(int limitMs, const ProgramEnded& ended);

inline constexpr int kOutputWaitMs = 2000;

// One launch at a time per emulator folder: a lock file there is held from
// before the first file the launch writes to the end of its check. A second
// launch waits this long for it before it gives up.
inline constexpr char kLaunchLockFile[] = "VornFE-launch.lock";
inline constexpr int kLaunchLockWaitMs = 4000;
// What a launch that gave up says.
std::string LaunchBusyMessage(const std::string& appPath);

// The folder's launch lock as a launch finds it.
struct LaunchLock {
  enum class Outcome {
    Held,      // `lock` holds it
    NoLock,    // none can be had at all (a folder that cannot be written): the launch goes on without
    Busy,      // another launch held it all the while: the launch starts nothing
    NotAFile,  // a FIFO, device, socket or link in its place: the launch starts nothing
  } outcome = Outcome::NoLock;
  std::unique_ptr<platform::FileLock> lock;
  std::string problem;  // Busy, NotAFile: what the launch says
};

// Waits for the lock without blocking the thread that asks: Poll it from a
// timer (every 10 to 50 ms); it answers once the lock is had, or kLaunchLockWaitMs
// have passed with another launch holding it, or no lock can be had.
class LaunchLockWaiter {
 public:
  explicit LaunchLockWaiter(std::string appPath, int waitMs = kLaunchLockWaitMs);
  std::optional<LaunchLock> Poll();
  LaunchLock Wait();  // blocks: for the command line or a worker thread

 private:
  LaunchLock From(LockFileWaiter::Try t) const;
  std::string appPath_;
  LockFileWaiter waiter_;
};

// Why a launch from `appPath` would start nothing if it began now: another
// launch holds the folder, or its lock is no file. Empty when it would go
// ahead. One try at the lock, never waiting.
std::string LaunchRefusalNow(const std::string& appPath);

// Steps of "Play" after the game is chosen, all under the folder's launch
// lock: the controller copy, the command, the batch file, the start in
// AppPath, the wait for the first output (no longer than the program runs)
// and its check. This one waits for the lock itself, blocking.
LaunchResult RunLaunch(const LaunchState& state, const OutputWait& wait);
// The same with the lock already waited for (LaunchLockWaiter); a lock
// that is Busy or NotAFile makes a result that says so and writes nothing.
LaunchResult RunLaunch(const LaunchState& state, const OutputWait& wait, LaunchLock lock);
// The same, waiting for the lock with `pause` between tries, so a window
// keeps its event loop running through the wait; the history's lock, which
// the controller copy waits for, is waited for so too.
LaunchResult RunLaunch(const LaunchState& state, const OutputWait& wait, const LockPause& pause);
// Where Wine's standard error goes, beside the output file.
inline constexpr char kWineOutputFile[] = "wine-output.txt";

// After the fixed wait found nothing, the output is watched on until the
// started program ends or this limit passes: under Wine a new prefix alone
// delays the first line by several seconds, and a program whose C runtime
// buffers its output shows it only when it ends.
inline constexpr int kOutputWatchLimitMs = 60000;
inline constexpr int kOutputWatchIntervalMs = 250;

// The watch after a launch whose fixed check found no "ERROR". Poll it every
// so often with the time since the launch; it hands the whole output back
// once, the first time it holds "ERROR", and then never again.
class OutputWatch {
 public:
  OutputWatch() = default;  // finished: watches nothing
  OutputWatch(std::string outputPath, long processId, int limitMs = kOutputWatchLimitMs);
  // A launch to watch: batch file written, program started, no error seen
  // yet. It ends early when a later launch from the folder has taken the lock
  // file's mark: the output is that launch's from then on.
  static OutputWatch After(const LaunchState& state, const LaunchResult& result);

  std::optional<std::string> Poll(int elapsedMs);
  bool Finished() const { return finished_; }

 private:
  std::string outputPath_;
  long processId_ = 0;
  std::shared_ptr<platform::ProgramEnd> program_;
  std::string lockPath_, lockMark_;
  int limitMs_ = 0;
  bool finished_ = true;
};

// The launch of the command line's "--launch N": game number N as the list
// would show it for AppPath, with the stored "Game Setting" switch, renderer
// and Wine settings, exactly as "Play" would run it after start-up.
struct StoredLaunch {
  std::optional<LaunchState> state;  // empty: see `problem`
  std::string problem;               // why nothing can be launched
  std::string recordKey;             // the game's key in the play records
};
StoredLaunch PlanStoredLaunch(const std::string& appPath, const SettingsStore& store, int gameNumber);
// Under the folder's launch lock, the stored renderer is made the active
// plug-in, as start-up does, then "Play"'s steps run.
LaunchResult RunStoredLaunch(const LaunchState& state, const OutputWait& wait);
// Polls the watch until it finishes, waiting between polls; the late error
// output, if any.
std::optional<std::string> WatchToEnd(OutputWatch& watch, const std::function<void(int)>& wait);

}  // namespace vorn
