#pragma once
// The launch of the emulator: one structured command from which both the
// batch file's line and the process start are made, so the two never differ.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/detection.h"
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
// one (the plug-in reads only the global name). True when copied. One over
// kReadLimit is not copied, and `note` says so; other failures stay silent.
bool CopyGameControllerFile(const LaunchState& state, std::string* note = nullptr);

struct LaunchResult {
  bool batchWritten = false;
  std::string errorOutput;  // the whole output when it holds "ERROR", else empty
  std::string batchLine;    // what the batch file holds (also when it could not be written)
  bool started = false;     // a program was started
  long processId = 0;       // the started program, 0 when not known
  std::string copyNote{};   // the game's controller file was not copied: which, and why
};

// Steps of "Play" after the game is chosen: the controller copy, the command,
// the batch file, the start in AppPath, the wait for the first output and its
// check. `wait` blocks for the given milliseconds (tests pass their own).
LaunchResult RunLaunch(const LaunchState& state, const std::function<void(int)>& wait);

inline constexpr int kOutputWaitMs = 2000;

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
  // A launch to watch: batch file written, program started, no error seen yet.
  static OutputWatch After(const LaunchState& state, const LaunchResult& result);

  std::optional<std::string> Poll(int elapsedMs);
  bool Finished() const { return finished_; }

 private:
  std::string outputPath_;
  long processId_ = 0;
  int limitMs_ = 0;
  bool finished_ = true;
};

// The launch of the command line's "--launch N": game number N as the list
// would show it for AppPath, with the stored "Game Setting" switch, renderer
// and Wine settings, exactly as "Play" would run it after start-up.
struct StoredLaunch {
  std::optional<LaunchState> state;  // empty: see `problem`
  std::string problem;               // why nothing can be launched
};
StoredLaunch PlanStoredLaunch(const std::string& appPath, const SettingsStore& store, int gameNumber);
// The stored renderer is made the active plug-in, as start-up does, then
// "Play"'s steps run.
LaunchResult RunStoredLaunch(const LaunchState& state, const std::function<void(int)>& wait);
// Polls the watch until it finishes, waiting between polls; the late error
// output, if any.
std::optional<std::string> WatchToEnd(OutputWatch& watch, const std::function<void(int)>& wait);

}  // namespace vorn
