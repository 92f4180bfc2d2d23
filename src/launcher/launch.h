#pragma once
// The launch of the emulator: one structured command from which both the
// batch file's line and the process start are made, so the two never differ.
#include <functional>
#include <string>
#include <vector>

#include "common/detection.h"

namespace vorn {

// What the main window tells the launch.
struct LaunchState {
  std::string appPath;   // ends in the separator
  std::string gameText;  // the selected list text
  bool perGame = false;  // "Game Setting"
  Renderer renderer = Renderer::D3D;
};

struct LaunchCommand {
  std::string program;                 // AppPath + "Vorn.exe"
  std::vector<std::string> arguments;  // game number, then one argument a file
  std::string argumentText;            // the same as the batch line writes them
};

// The game number and the configuration files in use (each only when non-empty).
LaunchCommand BuildLaunchCommand(const LaunchState& state);

// The batch file's one line (without its line end): the program quoted, the
// arguments, " >output.txt"; "%" doubled so no name expands a variable.
std::string BatchLine(const LaunchCommand& command);

// With "Game Setting" on, the game's own controller file replaces the global
// one (the plug-in reads only the global name). True when copied.
bool CopyGameControllerFile(const LaunchState& state);

struct LaunchResult {
  bool batchWritten = false;
  std::string errorOutput;  // the whole output when it holds "ERROR", else empty
};

// Steps of "Play" after the game is chosen: the controller copy, the command,
// the batch file, the start in AppPath, the wait for the first output and its
// check. `wait` blocks for the given milliseconds (tests pass their own).
LaunchResult RunLaunch(const LaunchState& state, const std::function<void(int)>& wait);

inline constexpr int kOutputWaitMs = 2000;

}  // namespace vorn
