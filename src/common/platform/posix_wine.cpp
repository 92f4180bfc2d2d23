// Linux: Windows programs run through Wine.
#include "common/platform/posix_wine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "common/executable.h"
#include "common/platform/platform.h"

namespace vorn::platform {

std::string FindExecutable(const std::string& command) {
  if (command.empty()) return {};
  if (command.find('/') != std::string::npos) return access(command.c_str(), X_OK) == 0 ? command : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    // Only absolute folders count: an empty or relative entry names the
    // launcher's working folder, not the one the program runs in, so the file
    // found there would not be the file started.
    if (dir.empty() || dir.front() != '/') continue;
    std::string candidate = dir + "/" + command;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

namespace {

constexpr char kInstallWine[] = "apt-get install wine wine64 wine32:i386 after dpkg --add-architecture i386";

// Wine's own words end its standard error; only so much of it is read, as a
// running program's fixme lines can fill it without end.
constexpr std::streamoff kErrorTailBytes = 64 * 1024;
constexpr std::size_t kShownLines = 8;
constexpr std::size_t kShownLineLength = 300;

std::vector<std::string> TailLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<std::string> lines;
  if (!in) return lines;
  const std::streamoff size = in.tellg();
  const std::streamoff from = size > kErrorTailBytes ? size - kErrorTailBytes : 0;
  in.seekg(from);
  std::string line;
  bool first = from > 0;  // a line cut by the tail is not shown
  while (std::getline(in, line)) {
    if (first) {
      first = false;
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line.substr(0, kShownLineLength));
  }
  return lines;
}

}  // namespace

std::string MissingWineReason(const std::string& wineCommand, const std::string& program) {
  return "ERROR: Wine (\"" + wineCommand + "\") was not found, and " + program +
         " is a Windows program that needs it; install Debian's wine package (" + kInstallWine + ")";
}

namespace {

// Wine prefixes its channel lines with the thread's number ("010c:err:...")
// unless told otherwise; the channel is what tells.
std::string_view WithoutThreadNumber(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) ++i;
  return i > 0 && i < line.size() && line[i] == ':' ? line.substr(i + 1) : line;
}

bool IsWinesOwnLine(std::string_view line) {
  return line.starts_with("wine:") || WithoutThreadNumber(line).starts_with("err:");
}

}  // namespace

bool IsLoaderFailureLine(std::string_view line) {
  if (line.find("could not load kernel32") != std::string_view::npos) return true;
  const std::string_view channel = WithoutThreadNumber(line);
  if (!channel.starts_with("err:module:")) return false;
  return channel.find("c0000135") != std::string_view::npos ||
         channel.find("load_wow64_ntdll") != std::string_view::npos;
}

bool HasLoaderFailure(const std::string& errorFile) {
  const std::vector<std::string> lines = TailLines(errorFile);
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return IsLoaderFailureLine(line); });
}

std::string WineFailureReport(const std::string& program, const std::string& how, const std::string& errorFile) {
  std::vector<std::string> all = TailLines(errorFile), loader, own;
  const bool loaderFailed = std::any_of(all.begin(), all.end(), [](const auto& line) { return IsLoaderFailureLine(line); });
  // When the loader failed, its lines (which DLL was missing, then the
  // failure); else Wine's own lines ("wine: ...", "err:...").
  for (const auto& line : all) {
    if (IsLoaderFailureLine(line) || (loaderFailed && WithoutThreadNumber(line).starts_with("err:module:")))
      loader.push_back(line);
    if (IsWinesOwnLine(line)) own.push_back(line);
  }
  const std::vector<std::string>& shown = !loader.empty() ? loader : !own.empty() ? own : all;
  std::string text = "ERROR: Wine could not run " + program + " (" + how + ")" + (shown.empty() ? "." : ":") + "\n";
  for (std::size_t i = shown.size() > kShownLines ? shown.size() - kShownLines : 0; i < shown.size(); ++i)
    text += shown[i] + "\n";
  text += "A Windows program often needs Wine's 32-bit part: see \"Wine on Debian 12\" in the README (" +
          std::string(kInstallWine) + ").\n";
  return text;
}

bool IsWineFailure(long ranMs, const std::string& errorFile) {
  if (ranMs <= kWineStartMs) return true;
  const std::vector<std::string> lines = TailLines(errorFile);
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return line.starts_with("wine:") || IsLoaderFailureLine(line); });
}

namespace {

namespace fs = std::filesystem;

ProgramKind KindAt(const fs::path& path) { return ReadProgramKind(path.string()); }

}  // namespace

WineBits WineBitness(const std::string& wine) {
  std::error_code ec;
  const fs::path real = fs::canonical(wine, ec);
  if (ec) return WineBits::Unknown;
  if (KindAt(real) == ProgramKind::Elf32) return WineBits::Both;
  // Where the loaders lie: beside the command, or for a command in a "bin"
  // folder (Debian's /usr/bin/wine script) in the "lib/wine" folder beside it.
  std::vector<fs::path> folders{real.parent_path()};
  if (real.parent_path().filename() == "bin") folders.push_back(real.parent_path().parent_path() / "lib" / "wine");
  std::vector<fs::path> loaders64;
  for (const auto& folder : folders) {
    if (KindAt(folder / "wine") == ProgramKind::Elf32) return WineBits::Both;
    if (KindAt(folder / "wine64") == ProgramKind::Elf64) loaders64.push_back(folder);
  }
  if (loaders64.empty()) return WineBits::Unknown;
  // WoW64 mode runs 32-bit programs in the 64-bit loader once the 32-bit
  // ntdll.dll is there (an upstream or a Debian layout).
  for (const auto& folder : loaders64)
    for (const char* dlls : {"../lib/wine/i386-windows", "../x86_64-linux-gnu/wine/i386-windows",
                             "../lib/x86_64-linux-gnu/wine/i386-windows", "../lib64/wine/i386-windows"})
      if (fs::is_regular_file(folder / dlls / "ntdll.dll", ec)) return WineBits::Both;
  return WineBits::Only64;
}

std::string Only64BitWineReason(const std::string& program, const std::string& wine) {
  return "ERROR: " + program + " is a 32-bit Windows program, and this Wine (" + wine +
         ") runs only 64-bit ones. To add 32-bit Wine, run as root:\n"
         "    dpkg --add-architecture i386\n"
         "    apt-get update\n"
         "    apt-get install wine wine64 wine32:i386";
}

bool RunsThroughWine(const std::string& program) {
  std::ifstream in(program, std::ios::binary);
  char magic[2] = {};
  return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

bool WineLacksBitsFor(const std::string& wine, const std::string& program) {
  return ReadProgramKind(program) == ProgramKind::Windows32 && WineBitness(wine) == WineBits::Only64;
}

std::string WinePrefixFolder(const std::string& winePrefix) {
  if (!winePrefix.empty()) return winePrefix;
  const char* env = std::getenv("WINEPREFIX");
  if (env && *env) return env;
  const char* home = std::getenv("HOME");
  return home ? std::string(home) + "/.wine" : std::string();
}

namespace {

// Where Wine keeps wine.inf: share/wine above the "bin" folder of a wine
// command, or above the "lib/wine" folder of its loader (Debian's wine64).
std::optional<fs::path> WineInf(const std::string& wine) {
  std::error_code ec;
  const fs::path real = fs::canonical(wine, ec);
  if (ec) return std::nullopt;
  for (const fs::path& up : {real.parent_path().parent_path(), real.parent_path().parent_path().parent_path()})
    if (fs::is_regular_file(up / "share/wine/wine.inf", ec)) return up / "share/wine/wine.inf";
  return std::nullopt;
}

}  // namespace

bool WinePrefixReady(const std::string& wine, const std::string& folder) {
  std::ifstream in(fs::path(folder) / ".update-timestamp");
  std::string stamp;
  if (!in || !std::getline(in, stamp)) return false;
  if (stamp.starts_with("disable")) return true;
  const auto inf = WineInf(wine);
  struct stat st {};
  if (!inf || stat(inf->c_str(), &st) != 0) return true;  // nothing to compare with: made is made
  return stamp == std::to_string(static_cast<long long>(st.st_mtime));
}

std::vector<ProgramStart> WinePrefixSteps(const std::string& wine, const std::string& winePrefix,
                                          const std::string& outputFile) {
  ProgramStart boot;
  boot.program = wine;
  boot.arguments = {"wineboot", "--init"};
  boot.winePrefix = winePrefix;
  boot.outputFile = outputFile;
  boot.appendOutput = true;
  boot.errorsToOutput = true;
  boot.environment = {"DISPLAY", "WAYLAND_DISPLAY", "WINEDLLOVERRIDES=mscoree,mshtml=", "WINEDEBUG=-all"};
  ProgramStart wait = boot;
  std::string server = FindExecutable(wine.substr(0, wine.rfind('/') + 1) + "wineserver");
  if (server.empty()) server = FindExecutable("wineserver");
  if (server.empty()) return {boot};
  wait.program = server;
  wait.arguments = {"-w"};
  wait.environment = {};
  return {boot, wait};
}

namespace {

// The steps run one after the other on a thread of their own; ends with the last.
class PrefixMaking final : public ProgramEnd {
 public:
  bool WaitFor(int ms) override {
    std::unique_lock<std::mutex> lock(mutex_);
    return ended_.wait_for(lock, std::chrono::milliseconds(ms > 0 ? ms : 0), [&] { return done_; });
  }
  std::optional<std::string> LoaderFailure() override { return std::nullopt; }
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
};

// The Wine that would run `program`, when it can; else empty.
std::string WineFor(const std::string& wineCommand, const std::string& program) {
  if (!RunsThroughWine(program)) return {};
  const std::string wine = FindExecutable(wineCommand);
  // A new prefix made for a program that will be refused only shows Wine's
  // own windows and messages.
  if (wine.empty() || WineLacksBitsFor(wine, program)) return {};
  return wine;
}

}  // namespace

std::string WinePrefixToMake(const std::string& wineCommand, const std::string& winePrefix, const std::string& program) {
  const std::string wine = WineFor(wineCommand, program);
  if (wine.empty()) return {};
  const std::string folder = WinePrefixFolder(winePrefix);
  return folder.empty() || WinePrefixReady(wine, folder) ? std::string() : folder;
}

std::shared_ptr<ProgramEnd> MakeWinePrefix(const std::string& wineCommand, const std::string& winePrefix,
                                           const std::string& program, const std::string& outputFile) {
  if (WinePrefixToMake(wineCommand, winePrefix, program).empty()) return nullptr;
  const auto steps = WinePrefixSteps(WineFor(wineCommand, program), winePrefix, outputFile);
  std::shared_ptr<ProgramEnd> first;
  if (!StartProgram(steps.front(), nullptr, nullptr, &first) || !first) return nullptr;
  auto making = std::make_shared<PrefixMaking>();
  try {
    std::thread([making, first, steps] {
      first->WaitFor(std::numeric_limits<int>::max());
      std::shared_ptr<ProgramEnd> next;
      for (std::size_t i = 1; i < steps.size(); ++i)
        if (StartProgram(steps[i], nullptr, nullptr, &next) && next) next->WaitFor(std::numeric_limits<int>::max());
      making->Finish();
    }).detach();
  } catch (const std::system_error&) {
    return first;  // no thread to follow the steps: the first one's end is the best there is
  }
  return making;
}

std::shared_ptr<ProgramEnd> StartWineServer(const std::string& wineCommand, const std::string& winePrefix,
                                            const std::string& program, const std::string& outputFile) {
  const std::string wine = WineFor(wineCommand, program);
  if (wine.empty()) return nullptr;
  if (!WinePrefixToMake(wineCommand, winePrefix, program).empty())
    return MakeWinePrefix(wineCommand, winePrefix, program, outputFile);
  std::string server = FindExecutable(wine.substr(0, wine.rfind('/') + 1) + "wineserver");
  if (server.empty()) server = FindExecutable("wineserver");
  if (server.empty()) return nullptr;
  // A prefix that exists: its server is kept running for ten minutes after
  // the last Windows program ends.
  ProgramStart start;
  start.program = server;
  start.arguments = {"-p600"};
  start.winePrefix = winePrefix;
  start.outputFile = "/dev/null";
  start.errorsToOutput = true;
  StartProgram(start, nullptr);
  return nullptr;
}

}  // namespace vorn::platform
