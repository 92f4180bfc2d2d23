#pragma once
// The program's own command line, as the system hands it over.
#include <string>
#include <vector>

namespace vorn::platform {

// The arguments, the program's name first, in UTF-8. On Windows they are
// read from the wide command line: argv passes through the ANSI code page,
// which turns every character it lacks into '?'.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// This run opens its window rather than doing command-line work: a console
// program that started it and waits (vornfe.com on Windows) is let go, so
// the console returns to its prompt. Nothing happens elsewhere.
void LetConsoleStarterGo();

}  // namespace vorn::platform
