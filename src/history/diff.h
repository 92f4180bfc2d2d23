#pragma once
// The differences between two texts as a unified diff, for people to read.
#include <string>

namespace vorn {

// "--- before" / "+++ after" and hunks with three lines of context; line ends
// (CR LF, LF) are not compared. Empty when the lines are the same.
std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& beforeLabel,
                        const std::string& afterLabel);

}  // namespace vorn
