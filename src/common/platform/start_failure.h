#pragma once
// A batch file that cannot start its program says so only in its own
// console, which runs minimised and closes with it; its output file stays
// empty. What is left to tell by is the status its shell ends with.
#include <cstdint>
#include <optional>
#include <string>

namespace vorn::platform {

// When `status`, the exit status of the shell that ran a batch file starting
// `program`, means the program could not be started or could not load: an
// "ERROR" report naming it, what went wrong and what to do. None for every
// status a program may end with itself: only cmd's own status for a command
// it could not run (9009), the system's errors of a refused start, and the
// loader's statuses of a program that ended before its first instruction.
std::optional<std::string> BatchStartFailure(std::uint32_t status, const std::string& program);

}  // namespace vorn::platform
