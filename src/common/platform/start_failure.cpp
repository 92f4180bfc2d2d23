#include "common/platform/start_failure.h"

namespace vorn::platform {

namespace {

struct KnownStatus {
  std::uint32_t status;
  const char* what;
};

// Statuses no emulator chooses for itself: cmd's "not recognized" (Wine's
// cmd gives it for every start that fails, a 32-bit program on a 64-bit-only
// Wine included), CreateProcess errors that real cmd passes on, and NTSTATUS
// values of a process the loader ended. Small numbers such as 2 or 5 are
// left out: an emulator may well end with those.
constexpr KnownStatus kStartFailures[] = {
    {9009, "the command interpreter could not run it: it is missing, not a program this system can run (a 32-bit "
           "program needs Windows' or Wine's 32-bit part), or blocked"},
    {193, "it is not a valid program for this system"},
    {216, "it is made for another kind of processor"},
    {225, "the virus scanner blocked it"},
    {740, "it asks for administrator rights"},
    {1260, "a policy of this computer blocks it"},
    {14001, "its side-by-side configuration is wrong (a runtime it needs is not installed)"},
    {0xC0000135, "a DLL it needs was not found"},
    {0xC0000138, "a DLL it needs lacks a function it calls"},
    {0xC0000139, "a DLL it needs lacks a function it calls"},
    {0xC000007B, "it or a DLL it loads is not made for this system (32-bit and 64-bit mixed)"},
    {0xC0000142, "a DLL it loads failed to start"},
};

std::string StatusText(std::uint32_t status) {
  if (status < 0x10000) return std::to_string(status);
  static const char digits[] = "0123456789ABCDEF";
  std::string hex = "0x00000000";
  for (int i = 0; i < 8; ++i) hex[9 - i] = digits[(status >> (4 * i)) & 0xF];
  return hex;
}

}  // namespace

std::optional<std::string> BatchStartFailure(std::uint32_t status, const std::string& program) {
  for (const auto& known : kStartFailures) {
    if (known.status != status) continue;
    return "ERROR: the batch file could not start " + program + " (status " + StatusText(status) + "): " + known.what +
           ".\n";
  }
  return std::nullopt;
}

}  // namespace vorn::platform
