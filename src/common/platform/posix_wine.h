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
// The lines shown when Wine ended `program` with a failure (`how`: "exit
// status 1"): an "ERROR" line, Wine's own last error lines from `errorFile`
// (its standard error), and where the README says how to install Wine whole.
std::string WineFailureReport(const std::string& program, const std::string& how, const std::string& errorFile);
// Whether a non-zero end through Wine is Wine's failure rather than the
// Windows program's own exit code, which Wine passes on: it is when it came
// while starting (within `kWineStartMs`) or Wine's loader said why ("wine:").
inline constexpr int kWineStartMs = 2000;
bool IsWineFailure(long ranMs, const std::string& errorFile);

}  // namespace vorn::platform
