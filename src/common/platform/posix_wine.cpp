// Linux: Windows programs run through Wine.
#include "common/platform/posix_wine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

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

std::string MissingWineReason(const std::string& wineCommand, const std::string& program) {
  return "ERROR: Wine (\"" + wineCommand + "\") was not found, and " + program +
         " is a Windows program that needs it; install Debian's wine package "
         "(apt-get install wine wine64 wine32:i386 after dpkg --add-architecture i386)";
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
