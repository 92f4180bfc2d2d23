#pragma once
// Wine on Linux: how a Windows program is started, shared by the program
// start and the server warm-up of the platform layer.
#include <string>
#include <string_view>

#include "common/platform/platform.h"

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
// while starting (within `kWineStartMs`) or Wine's loader said why ("wine:",
// or a loader failure line).
inline constexpr int kWineStartMs = 2000;
bool IsWineFailure(long ranMs, const std::string& errorFile);

// A line of Wine's standard error saying that its loader could not load the
// program or Wine's own parts: an "err:module:" line with status c0000135 (a
// DLL not found), "load_wow64_ntdll" (no 32-bit part), "could not load
// kernel32". Wine may print one and still end with status 0.
bool IsLoaderFailureLine(std::string_view line);
bool HasLoaderFailure(const std::string& errorFile);

// Whether the Wine program `wine` (a found executable) runs 32-bit Windows
// programs. Only64 only where its 64-bit loader ("wine64") is found and
// neither a 32-bit loader ("wine", as Debian's wine32 package installs it
// beside wine64) nor the 32-bit ntdll.dll that Wine's WoW64 mode needs; the
// "i386-windows" folder alone proves nothing, as Debian's 64-bit Wine has one.
// Unknown for a layout not recognised (a wrapper script of the user's own).
enum class WineBits { Both, Only64, Unknown };
WineBits WineBitness(const std::string& wine);
// Whether `wine` is sure not to run `program`: a 32-bit Windows program on a
// Wine that runs only 64-bit ones.
bool WineLacksBitsFor(const std::string& wine, const std::string& program);
// The "ERROR" text for a 32-bit `program` that the 64-bit-only `wine` cannot
// run, with the commands that add 32-bit Wine on Debian.
std::string Only64BitWineReason(const std::string& program, const std::string& wine);

// The prefix folder Wine uses: the setting, else $WINEPREFIX, else ~/.wine.
std::string WinePrefixFolder(const std::string& winePrefix);
// Whether Wine has made the prefix whole for this Wine: its last step writes
// ".update-timestamp" with the time of the wine.inf it installed (found
// beside `wine`); a prefix without it, or from another wine.inf, is set up
// again by the next Windows program that starts, in a window of Wine's.
bool WinePrefixReady(const std::string& wine, const std::string& folder);
// The steps that make the prefix quietly: "wineboot --init" with no display
// (its "configuration is being updated" dialog has no switch of its own),
// without the Mono and Gecko installers (each would ask to download), with
// debug channels off; then "wineserver -w" waits for that server to end, so
// the program started next gets one that uses the display. Messages of both
// are appended to `outputFile`.
std::vector<ProgramStart> WinePrefixSteps(const std::string& wine, const std::string& winePrefix,
                                          const std::string& outputFile);

}  // namespace vorn::platform
