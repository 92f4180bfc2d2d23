#include "launcher/launch.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "common/convert.h"
#include "common/files.h"
#include "common/gamefiles.h"
#include "common/platform/console_codepage.h"
#include "common/platform/platform.h"
#include "common/textfile.h"
#include "common/versions.h"
#include "common/emulator.h"
#include "launcher/catalogue.h"
#include "launcher/records.h"
#include "launcher/startup.h"

namespace vorn {
namespace {

void AddFileArgument(LaunchCommand& command, const std::string& option, const std::string& path, bool shortPaths) {
  if (!FileExists(path)) return;
  std::string named = shortPaths ? platform::ShortPath(path) : path;
  command.arguments.push_back(option + named);
  command.argumentText += " " + option + "\"" + named + "\"";
}

// The batch file is single-byte text in the code page cmd reads it in: a
// character that code page lacks would reach cmd as '?' and name another
// file or none.
bool FitsCodePage(const std::string& text) {
  // cmd reads the line in the console's code page, and the emulator gets its
  // arguments in the ANSI one: a name must come through both.
  return platform::FromConsoleCodePage(platform::ToConsoleCodePage(text)) == text &&
         platform::FromCodePage(platform::ToCodePage(text)) == text;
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
  // The copy goes ahead when the global file's bytes cannot be kept, as a
  // dialog's save does, and is told the same way: the game's own settings
  // are what the user asked for, and the loss is not silent.
  KeepingVersions keeping(state.appPath, Writer::LaunchCopy);
  const std::string global = state.appPath + emu::kControllerFile;
  WriteFailure failure;
  if (CopyFileOver(*own, global, &failure, kReadLimit)) {
    if (note) *note = NotKeptNote(keeping.NotKept());
    return true;
  }
  if (note && failure.error.problem == platform::FileProblem::TooLarge)
    *note = ResolvePath(*own) + " is larger than " + std::to_string(kReadLimit >> 20) + " MB and was not copied over " +
            ResolvePath(global) + ".";
  return false;
}

void WaitForOutput(int limitMs, const ProgramEnded& ended) { ended(limitMs); }

std::string LaunchBusyMessage(const std::string& appPath) {
  return "Another launch from " + appPath +
         " is still checking its emulator's output; nothing was started. Try again in a moment.";
}

namespace {

// A mark no other launch, in this process or another, leaves in the lock file.
std::string NewLaunchMark() {
  static std::atomic<unsigned> count{0};
  std::random_device random;
  return "launch " + std::to_string(random()) + "-" + std::to_string(random()) + "-" + std::to_string(++count);
}

// What the check shows: the output when it holds "ERROR"; else, once the
// program has ended as a failed Wine start, the output and Wine's report.
std::optional<std::string> ErrorToShow(const std::string& output, platform::ProgramEnd* program) {
  if (output.find("ERROR") != std::string::npos) return output;
  if (!program) return std::nullopt;
  auto failure = program->LoaderFailure();
  if (!failure) return std::nullopt;
  return output + (output.empty() || output.back() == '\n' ? "" : "\n") + *failure;
}

}  // namespace

LaunchLockWaiter::LaunchLockWaiter(std::string appPath, int waitMs)
    : appPath_(std::move(appPath)), waiter_(ResolvePath(appPath_ + kLaunchLockFile), waitMs) {}

LaunchLock LaunchLockWaiter::From(LockFileWaiter::Try t) const {
  using platform::InstanceLock;
  LaunchLock lock;
  lock.lock = std::move(t.lock);
  switch (t.state) {
    case InstanceLock::Held:
      lock.outcome = LaunchLock::Outcome::Held;
      break;
    case InstanceLock::HeldElsewhere:
      lock.outcome = LaunchLock::Outcome::Busy;
      lock.problem = LaunchBusyMessage(appPath_);
      break;
    case InstanceLock::NotAFile:
      lock.outcome = LaunchLock::Outcome::NotAFile;
      lock.problem = ResolvePath(appPath_ + kLaunchLockFile) +
                     " is not a regular file (a FIFO, device, socket or link), so no launch can hold it; nothing "
                     "was started. Remove it and try again.";
      break;
    case InstanceLock::Unavailable:
      lock.outcome = LaunchLock::Outcome::NoLock;
      break;
  }
  return lock;
}

std::optional<LaunchLock> LaunchLockWaiter::Poll() {
  LockFileWaiter::Try t = waiter_.Poll();
  if (!t.done) return std::nullopt;
  return From(std::move(t));
}

LaunchLock LaunchLockWaiter::Wait() { return From(waiter_.Wait()); }

std::string LaunchRefusalNow(const std::string& appPath) {
  auto lock = LaunchLockWaiter(appPath, 0).Poll();
  return lock ? lock->problem : std::string();
}

LaunchResult RunLaunch(const LaunchState& state, const OutputWait& wait) {
  return RunLaunch(state, wait, LaunchLockWaiter(state.appPath).Wait());
}

LaunchResult RunLaunch(const LaunchState& state, const OutputWait& wait, const LockPause& pause) {
  const PausingLockWaits pausing(pause);
  LaunchLockWaiter waiter(state.appPath);
  for (;;) {
    if (auto lock = waiter.Poll()) return RunLaunch(state, wait, std::move(*lock));
    pause(10);
  }
}

LaunchResult RunLaunch(const LaunchState& state, const OutputWait& wait, LaunchLock lock) {
  LaunchResult result;
  // Another launch from this folder writes the same files and reads the same
  // output: nothing is written for this one until it holds the folder.
  if (lock.outcome == LaunchLock::Outcome::Busy || lock.outcome == LaunchLock::Outcome::NotAFile) {
    result.busy = lock.outcome == LaunchLock::Outcome::Busy;
    result.refusal = lock.problem;
    result.errorOutput = lock.problem + "\n";
    return result;
  }
  if (lock.lock) {
    result.lockMark = NewLaunchMark();
    if (!lock.lock->Mark(result.lockMark)) result.lockMark.clear();
  }
  CopyGameControllerFile(state, &result.copyNote);
  const LaunchCommand command = BuildLaunchCommand(state);
  // A name the code page cannot hold: the 8.3 names are plain ASCII.
  LaunchCommand batchCommand = command;
  if (!FitsCodePage(BatchLine(batchCommand))) batchCommand = BuildLaunchCommand(state, true);
  const bool fits = FitsCodePage(BatchLine(batchCommand));
  std::string output = state.appPath + emu::kOutputFile;
  std::string batch = state.appPath + emu::kBatchFile;
  std::string wineOutput = state.appPath + kWineOutputFile;
  result.batchLine = BatchLine(batchCommand);

  DeleteFile(output);
  DeleteFile(batch);
  DeleteFile(wineOutput);
  // Only a batch file written now counts: one that survived the delete
  // (read-only, undeletable) holds an earlier launch's game and files.
  const bool written =
      WriteFileBytes(batch, platform::ToConsoleCodePage(BatchLine(batchCommand) + "\r\n")) && FileExists(batch);

  platform::ProgramStart start{command.program, command.arguments, state.appPath, {}, {}};
  start.wineCommand = state.wine.command;
  start.winePrefix = state.wine.prefix;
  start.loaderErrorFile = ResolvePath(wineOutput);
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
    result.started = platform::StartProgram(start, &reason, &result.processId, &result.program);
    // Nothing started at all: say why where the output check looks.
    if (!result.started) WriteTextFile(output, reason + "\r\n");
    // Once the program has ended, its output is whole: nothing is left to wait for.
    wait(kOutputWaitMs, [&](int ms) {
      if (!result.started) return true;
      if (result.program) return result.program->WaitFor(ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      return false;
    });
    if (auto error = ErrorToShow(ReadTextWhole(output), result.program.get())) result.errorOutput = *error;
  } else {
    result.started = platform::StartProgram(start, &reason, &result.processId, &result.program);
    // No output is captured on this path; a start that failed is told all the same.
    if (!result.started) result.errorOutput = reason + "\n";
  }
  return result;
}

OutputWatch::OutputWatch(std::string outputPath, long processId, int limitMs)
    : outputPath_(std::move(outputPath)), processId_(processId), limitMs_(limitMs), finished_(false) {}

OutputWatch OutputWatch::After(const LaunchState& state, const LaunchResult& result) {
  if (!result.batchWritten || !result.started || !result.errorOutput.empty()) return {};
  OutputWatch watch(state.appPath + emu::kOutputFile, result.processId);
  watch.program_ = result.program;
  if (!result.lockMark.empty()) {
    watch.lockPath_ = ResolvePath(state.appPath + kLaunchLockFile);
    watch.lockMark_ = result.lockMark;
  }
  return watch;
}

std::optional<std::string> OutputWatch::Poll(int elapsedMs) {
  if (finished_) return std::nullopt;
  // Whether it still runs is asked before the read: a program that writes
  // its error and ends in between is still caught by this read.
  const bool running = program_ ? !program_->WaitFor(0) : processId_ == 0 || platform::ProcessRunning(processId_);
  std::string text = ReadTextWhole(outputPath_);
  // Asked after the read: a later launch marks the lock file before it
  // deletes the output, so a read made while the mark is ours read our output.
  if (!lockMark_.empty() && ReadTextWhole(lockPath_) != lockMark_) {
    finished_ = true;
    return std::nullopt;
  }
  if (auto error = ErrorToShow(text, running ? nullptr : program_.get())) {
    finished_ = true;
    return error;
  }
  if (!running || elapsedMs >= limitMs_) finished_ = true;
  return std::nullopt;
}

StoredLaunch PlanStoredLaunch(const std::string& appPath, const SettingsStore& store, int gameNumber) {
  if (std::string problem = EmulatorProblem(appPath); !problem.empty()) return {std::nullopt, problem, {}};
  GameList list = FillGameList(DetectVornVersion(appPath), appPath, store);
  for (std::size_t i = 0; i < list.texts.size(); ++i) {
    const std::string& text = list.texts[i];
    if (LeadingNumber(text) != gameNumber) continue;
    LaunchState state{appPath, text, ReadSwitch(store, Pref::GameSetting).value_or(false),
                      ChooseRenderer(appPath, ReadPrefText(store, Pref::LastUsedRenderer)), ReadWineSettings(store)};
    return {state, {}, RecordKeys(list.catalogue, list.texts)[i]};
  }
  return {std::nullopt, "Game " + std::to_string(gameNumber) + " is not in the game list of " + appPath, {}};
}

LaunchResult RunStoredLaunch(const LaunchState& state, const OutputWait& wait) {
  LaunchLock lock = LaunchLockWaiter(state.appPath).Wait();
  if (lock.outcome == LaunchLock::Outcome::Held || lock.outcome == LaunchLock::Outcome::NoLock)
    ActivateRenderer(state.appPath, state.renderer);
  return RunLaunch(state, wait, std::move(lock));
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
