#pragma once
// The history on the command line: "--history" and "--restore FILE VERSION".
#include <string>

#include "history/history.h"

namespace vorn {

struct CommandOutput {
  int status = 0;        // 0 done, 1 an unknown file or version or a failed write, 2 a wrong argument
  std::string out, err;  // lines for standard output and standard error
};

// One line a version, newest first within each file: file, version id, time,
// writer, separated by TABs (a file's name may hold blanks).
CommandOutput ListHistory(const HistoryStore& history, const std::string& appPath);

CommandOutput RestoreFromCommandLine(HistoryStore& history, const std::string& appPath, const std::string& file,
                                     const std::string& versionText);

}  // namespace vorn
