#pragma once
// What arcade mode says about a game that runs, without Qt.
#include <string>

namespace vorn {

// How long a game has run: "0:07", "12:05", "1:02:03".
std::string ElapsedText(long long seconds);

}  // namespace vorn
