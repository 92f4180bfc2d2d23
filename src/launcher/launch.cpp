#include "launcher/launch.h"

#include "common/convert.h"
#include "common/files.h"
#include "common/gamefiles.h"
#include "common/platform/platform.h"
#include "common/textfile.h"
#include "common/emulator.h"
#include "launcher/catalogue.h"
#include "launcher/startup.h"

namespace vorn {
namespace {

void AddFileArgument(LaunchCommand& command, const std::string& option, const std::string& path, bool shortPaths) {
  if (!FileExists(path)) return;
  std::string named = shortPaths ? platform::ShortPath(path) : path;
  command.arguments.push_back(option + named);
  command.argumentText += " " + option + "\"" + named + "\"";
}

// The batch file is single-byte text: a character the code page lacks
// would reach cmd as '?' and name another file or none.
bool FitsCodePage(const std::string& text) { return platform::FromCodePage(platform::ToCodePage(text)) == text; }

std::string DoublePercent(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace

LaunchCommand BuildLaunchCommand(const LaunchState& state, bool shortPaths) {
  LaunchCommand command;
  command.program = ResolvePath(state.appPath + emu::kProgram);
  if (shortPaths) command.program = platform::ShortPath(command.program);
  std::string number = std::to_string(LeadingNumber(state.gameText));
  command.arguments.push_back(number);
  command.argumentText = number;
  ConfigLocation where{state.appPath, state.perGame, state.gameText};
  AddFileArgument(command, "--use-config-file=", FileInUse(where, emu::kCoreOptionsFile), shortPaths);
  const char* rendererFile = state.renderer == Renderer::Glide ? emu::kGlideFile : emu::kRendererFile;
  AddFileArgument(command, "--use-renderer-cfg-file=", FileInUse(where, rendererFile), shortPaths);
  return command;
}

std::string BatchLine(const LaunchCommand& command) {
  return DoublePercent("\"" + command.program + "\" " + command.argumentText + " >" + emu::kOutputFile);
}

bool CopyGameControllerFile(const LaunchState& state, std::string* note) {
  if (!state.perGame) return false;
  auto own = GameConfigPath(state.appPath, state.gameText, emu::kControllerFile);
  if (!own || !FileExists(*own)) return false;
  const std::string global = state.appPath + emu::kControllerFile;
  WriteFailure failure;
  if (CopyFileOver(*own, global, &failure, kReadLimit)) return true;
  if (note && failure.error.problem == platform::FileProblem::TooLarge)
    *note = ResolvePath(*own) + " is larger than " + std::to_string(kReadLimit >> 20) + " MB and was not copied over " +
            ResolvePath(global) + ".";
  return false;
}

LaunchResult RunLaunch(const LaunchState& state, const std::function<void(int)>& wait) {
  std::string copyNote;
  CopyGameControllerFile(state, &copyNote);
  const LaunchCommand command = BuildLaunchCommand(state);
  // A name the code page cannot hold: the 8.3 names are plain ASCII.
  LaunchCommand batchCommand = command;
  if (!FitsCodePage(BatchLine(batchCommand))) batchCommand = BuildLaunchCommand(state, true);
  const bool fits = FitsCodePage(BatchLine(batchCommand));
  std::string output = state.appPath + emu::kOutputFile;
  std::string batch = state.appPath + emu::kBatchFile;
  DeleteFile(output);
  DeleteFile(batch);
  // Only a batch file written now counts: one that survived the delete
  // (read-only, undeletable) holds an earlier launch's game and files.
  const bool written = WriteTextFile(batch, BatchLine(batchCommand) + "\r\n") && FileExists(batch);

  LaunchResult result;
  result.copyNote = copyNote;
  result.batchLine = BatchLine(batchCommand);
  platform::ProgramStart start{command.program, command.arguments, state.appPath, {}, {}};
  start.wineCommand = state.wine.command;
  start.winePrefix = state.wine.prefix;
  std::string reason;
  if (written) {
    result.batchWritten = true;
    start.outputFile = ResolvePath(output);
    if (fits) {
      start.program = batchCommand.program;
      start.arguments = batchCommand.arguments;
      start.batchFile = ResolvePath(batch);
    } else {
      // The batch file would run another program or none: start directly,
      // say so first and keep the program's own output after it.
      WriteTextFile(output, "The batch file " + batch +
                                " cannot name the emulator's files in the system's code page; the emulator was "
                                "started directly.\r\n");
      start.appendOutput = true;
    }
    result.started = platform::StartProgram(start, &reason, &result.processId);
    // Nothing started at all: say why where the output check looks.
    if (!result.started) WriteTextFile(output, reason + "\r\n");
    wait(kOutputWaitMs);
    std::string text = ReadTextWhole(output);
    if (text.find("ERROR") != std::string::npos) result.errorOutput = text;
  } else {
    result.started = platform::StartProgram(start, &reason, &result.processId);
  }
  return result;
}

OutputWatch::OutputWatch(std::string outputPath, long processId, int limitMs)
    : outputPath_(std::move(outputPath)), processId_(processId), limitMs_(limitMs), finished_(false) {}

OutputWatch OutputWatch::After(const LaunchState& state, const LaunchResult& result) {
  if (!result.batchWritten || !result.started || !result.errorOutput.empty()) return {};
  return OutputWatch(state.appPath + emu::kOutputFile, result.processId);
}

std::optional<std::string> OutputWatch::Poll(int elapsedMs) {
  if (finished_) return std::nullopt;
  // Whether it still runs is asked before the read: a program that writes
  // its error and ends in between is still caught by this read.
  const bool running = processId_ == 0 || platform::ProcessRunning(processId_);
  std::string text = ReadTextWhole(outputPath_);
  if (text.find("ERROR") != std::string::npos) {
    finished_ = true;
    return text;
  }
  if (!running || elapsedMs >= limitMs_) finished_ = true;
  return std::nullopt;
}

StoredLaunch PlanStoredLaunch(const std::string& appPath, const SettingsStore& store, int gameNumber) {
  if (!FileExists(appPath + emu::kProgram)) return {std::nullopt, MissingFileMessage(ResolvePath(appPath + emu::kProgram))};
  GameList list = FillGameList(DetectVornVersion(appPath), appPath, store);
  for (const auto& text : list.texts) {
    if (LeadingNumber(text) != gameNumber) continue;
    LaunchState state{appPath, text, ReadSwitch(store, Pref::GameSetting).value_or(false),
                      ChooseRenderer(appPath, ReadPrefText(store, Pref::LastUsedRenderer)), ReadWineSettings(store)};
    return {state, {}};
  }
  return {std::nullopt, "Game " + std::to_string(gameNumber) + " is not in the game list of " + appPath};
}

LaunchResult RunStoredLaunch(const LaunchState& state, const std::function<void(int)>& wait) {
  ActivateRenderer(state.appPath, state.renderer);
  return RunLaunch(state, wait);
}

std::optional<std::string> WatchToEnd(OutputWatch& watch, const std::function<void(int)>& wait) {
  int elapsed = kOutputWaitMs;
  while (!watch.Finished()) {
    if (auto late = watch.Poll(elapsed)) return late;
    if (watch.Finished()) break;
    wait(kOutputWatchIntervalMs);
    elapsed += kOutputWatchIntervalMs;
  }
  return std::nullopt;
}

}  // namespace vorn
