#pragma once
// Wine on Linux: how a Windows program is started, shared by the program
// start and the server warm-up of the platform layer.
#include <string>

namespace vorn::platform {

// A name without "/" found on the PATH, or an executable path; empty when neither.
std::string FindExecutable(const std::string& command);
// The one line written for a missing Wine: what was looked for and the
// Debian packages that provide it.
std::string MissingWineReason(const std::string& wineCommand, const std::string& program);

}  // namespace vorn::platform
