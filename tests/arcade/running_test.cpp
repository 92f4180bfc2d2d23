#include "arcade/running.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(RunningGame, ElapsedTimeReadsAsAClock) {
  struct Case {
    long long seconds;
    const char* text;
  } cases[] = {
      {0, "0:00"},      {7, "0:07"},        {59, "0:59"},         {60, "1:00"},
      {754, "12:34"},   {3599, "59:59"},    {3600, "1:00:00"},    {3723, "1:02:03"},
      {360000, "100:00:00"}, {-5, "0:00"},  // a clock set back never shows a negative time
  };
  for (const auto& c : cases) EXPECT_EQ(ElapsedText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace vorn
