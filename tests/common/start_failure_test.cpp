// A batch file's failed start told by its shell's status, and an emulator's
// own status never taken for one.
#include "common/platform/start_failure.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vorn::platform {
namespace {

TEST(BatchStartFailure, TellsAStartThatFailedNamingTheProgramAndStatus) {
  struct Case {
    std::uint32_t status;
    const char* shows;
  } cases[] = {
      {9009, "(status 9009): the command interpreter could not run it"},
      {193, "(status 193): it is not a valid program"},
      {1260, "(status 1260): a policy"},
      {0xC0000135, "(status 0xC0000135): a DLL it needs was not found"},
      {0xC000007B, "(status 0xC000007B): it or a DLL it loads is not made for this system"},
  };
  for (const auto& c : cases) {
    auto report = BatchStartFailure(c.status, "C:\\Emu\\Vorn.exe");
    ASSERT_TRUE(report) << c.status;
    EXPECT_EQ(report->rfind("ERROR: the batch file could not start C:\\Emu\\Vorn.exe ", 0), 0u) << *report;
    EXPECT_NE(report->find(c.shows), std::string::npos) << *report;
    EXPECT_EQ(report->back(), '\n');
  }
}

TEST(BatchStartFailure, LeavesTheEmulatorsOwnEndAlone) {
  // Its ordinary ends, small error numbers, a crash, an end by Ctrl+C.
  for (std::uint32_t status : {0u, 1u, 2u, 3u, 5u, 255u, 259u, 9008u, 9010u, 0xC0000005u, 0xC000013Au, 0xFFFFFFFFu})
    EXPECT_FALSE(BatchStartFailure(status, "Vorn.exe")) << status;
}

}  // namespace
}  // namespace vorn::platform
