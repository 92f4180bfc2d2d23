#include "launcher/launch.h"

#include "common/convert.h"
#include "common/files.h"
#include "common/gamefiles.h"
#include "common/platform/platform.h"
#include "common/textfile.h"
#include "common/emulator.h"

namespace vorn {
namespace {

void AddFileArgument(LaunchCommand& command, const std::string& option, const std::string& path) {
  if (!FileExists(path)) return;
  command.arguments.push_back(option + path);
  command.argumentText += " " + option + "\"" + path + "\"";
}

std::string DoublePercent(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace

LaunchCommand BuildLaunchCommand(const LaunchState& state) {
  LaunchCommand command;
  command.program = ResolvePath(state.appPath + emu::kProgram);
  std::string number = std::to_string(LeadingNumber(state.gameText));
  command.arguments.push_back(number);
  command.argumentText = number;
  ConfigLocation where{state.appPath, state.perGame, state.gameText};
  AddFileArgument(command, "--use-config-file=", FileInUse(where, emu::kCoreOptionsFile));
  const char* rendererFile = state.renderer == Renderer::Glide ? emu::kGlideFile : emu::kRendererFile;
  AddFileArgument(command, "--use-renderer-cfg-file=", FileInUse(where, rendererFile));
  return command;
}

std::string BatchLine(const LaunchCommand& command) {
  return DoublePercent("\"" + command.program + "\" " + command.argumentText + " >" + emu::kOutputFile);
}

bool CopyGameControllerFile(const LaunchState& state) {
  if (!state.perGame) return false;
  auto own = GameConfigPath(state.appPath, state.gameText, emu::kControllerFile);
  if (!own || !FileExists(*own)) return false;
  return CopyFileOver(*own, state.appPath + emu::kControllerFile);
}

LaunchResult RunLaunch(const LaunchState& state, const std::function<void(int)>& wait) {
  CopyGameControllerFile(state);
  LaunchCommand command = BuildLaunchCommand(state);
  std::string output = state.appPath + emu::kOutputFile;
  std::string batch = state.appPath + emu::kBatchFile;
  DeleteFile(output);
  DeleteFile(batch);
  // Only a batch file written now counts: one that survived the delete
  // (read-only, undeletable) holds an earlier launch's game and files.
  const bool written = WriteTextFile(batch, BatchLine(command) + "\r\n") && FileExists(batch);

  LaunchResult result;
  platform::ProgramStart start{command.program, command.arguments, state.appPath, {}, {}};
  std::string reason;
  if (written) {
    result.batchWritten = true;
    start.outputFile = ResolvePath(output);
    start.batchFile = ResolvePath(batch);
    // Nothing started at all: say why where the output check looks.
    if (!platform::StartProgram(start, &reason)) WriteTextFile(output, reason + "\r\n");
    wait(kOutputWaitMs);
    std::string text = ReadTextWhole(output);
    if (text.find("ERROR") != std::string::npos) result.errorOutput = text;
  } else {
    platform::StartProgram(start, &reason);
  }
  return result;
}

}  // namespace vorn
