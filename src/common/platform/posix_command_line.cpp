#include "common/platform/command_line.h"

namespace vorn::platform {

// Linux hands arguments over as the bytes they were given: UTF-8 in any
// locale a launcher is used in.
std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

// A Linux program writes to the terminal it was started from.
void LetConsoleStarterGo() {}

}  // namespace vorn::platform
