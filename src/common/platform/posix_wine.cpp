// Linux: Windows programs run through Wine.
#include "common/platform/posix_wine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <vector>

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

std::string WineFailureReport(const std::string& program, const std::string& how, const std::string& errorFile) {
  std::vector<std::string> all = TailLines(errorFile), own;
  // Wine's own lines: its loader's ("wine: ...") and its error channel's ("err:...").
  for (const auto& line : all)
    if (line.starts_with("wine:") || line.starts_with("err:")) own.push_back(line);
  const std::vector<std::string>& shown = own.empty() ? all : own;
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
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("wine:"); });
}

bool RunsThroughWine(const std::string& program) {
  std::ifstream in(program, std::ios::binary);
  char magic[2] = {};
  return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

void StartWineServer(const std::string& wineCommand, const std::string& winePrefix) {
  const std::string wine = FindExecutable(wineCommand);
  if (wine.empty()) return;
  std::string prefix = winePrefix;
  if (prefix.empty()) {
    const char* env = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    prefix = env && *env ? env : home ? std::string(home) + "/.wine" : std::string();
  }
  struct stat st {};
  ProgramStart start;
  start.winePrefix = winePrefix;
  start.outputFile = "/dev/null";
  std::string server = FindExecutable(wine.substr(0, wine.rfind('/') + 1) + "wineserver");
  if (server.empty()) server = FindExecutable("wineserver");
  if (!prefix.empty() && stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !server.empty()) {
    // A prefix that exists: its server is kept running for ten minutes after
    // the last Windows program ends.
    start.program = server;
    start.arguments = {"-p600"};
  } else {
    // A new prefix: creating it is what takes long; this start does it now.
    start.program = wine;
    start.arguments = {"wineboot"};
  }
  StartProgram(start, nullptr);
}

}  // namespace vorn::platform
