#pragma once
// A seam for the tests of StartProgram on POSIX: the fork calls go through
// this function, so a test can make one of them fail as a system out of
// processes would.
#include <sys/types.h>

namespace vorn::platform {

using ForkFunction = pid_t (*)();
// Null restores fork itself.
void SetForkFunctionForTest(ForkFunction f);

}  // namespace vorn::platform
