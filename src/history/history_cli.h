#pragma once
// The history on the command line: "--history" and "--restore FILE VERSION".
#include <string>

#include "history/history.h"

namespace vorn {

struct CommandOutput {
  int status = 0;        // 0 done, 1 an unknown file or version or a failed write, 2 a wrong argument
  std::string out, err;  // lines for standard output and standard error
};

// One line a version, newest first whatever its file: file, version id,
// time, writer, separated by TABs (a file's name may hold blanks). A history
// that cannot be read is an error, not an empty list.
CommandOutput ListHistory(const HistoryStore& history, const std::string& appPath);

// `force`: restore even when what the file holds cannot be kept first.
CommandOutput RestoreFromCommandLine(HistoryStore& history, const std::string& appPath, const std::string& file,
                                     const std::string& versionText, bool force = false);

}  // namespace vorn
