#pragma once
// The code page cmd reads a batch file in: its console's, which starts as the
// OEM code page (437, 850, ...), not the ANSI one the configuration files use.
// A batch line written in the ANSI code page names another file as soon as a
// path holds a character outside ASCII ("é" is 0xE9 in 1252 and 0x82 in 437).
#include <string>
#include <string_view>

namespace vorn::platform {

// Text in the console code page <-> UTF-8; a character it lacks becomes '?'.
// Where no cmd reads the batch file (Linux), the ANSI code page as elsewhere.
std::string ToConsoleCodePage(std::string_view utf8);
std::string FromConsoleCodePage(std::string_view bytes);

}  // namespace vorn::platform
