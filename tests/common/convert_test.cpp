/*
 * Runs text-to-number, text-to-boolean and trimming helpers over sample texts and compares the
 * results with fixed answers. The number readers fall into two families: lenient ones take
 * whatever number a text starts with and fall back to 0, while strict ones return an empty
 * optional when the text as a whole does not fit. The tables are walked by loops whose failure
 * messages print the offending text.
 */
#include "common/convert.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Blanks are dropped even between digits, so "1 2" reads as 12. Halves go to the even neighbour
// (2.5 gives 2, 3.5 gives 4), and a number too large for int stops at 2147483647.
TEST(LeadingNumber, ReadsTheLeadingNumberAndNeverFails) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"3.6", 4}, {" 12abc", 12}, {"abc", 0}, {"", 0}, {"2.5", 2}, {"3.5", 4}, {"-1", -1},
      {"20 Soul Edge (JP) Ver. C", 20}, {"1 2", 12}, {"\t7x", 7}, {"1e2", 100}, {".5", 0}, {"-", 0},
      {"99999999999999", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumericText, GivesThePlainDecimalTextOfTheLeadingNumber) {
  EXPECT_EQ(NumericText("08192"), "8192");
  EXPECT_EQ(NumericText("8192kb"), "8192");
  EXPECT_EQ(NumericText("abc"), "0");
  EXPECT_EQ(NumericText("1.5"), "1.5");
  EXPECT_EQ(NumericText(" - 4 0"), "-40");
}

TEST(ToInteger, RoundsHalfToEvenAndFailsOnNonNumbers) {
  struct Case {
    const char* text;
    std::optional<int> expected;
  } cases[] = {
      {"3.6", 4}, {"2.5", 2}, {"-2.5", -2}, {" 12 ", 12}, {"abc", std::nullopt}, {" 12abc", std::nullopt},
      {"", std::nullopt}, {"32767", 32767}, {"32768", std::nullopt}, {"-32768", -32768}, {"1e3", 1000},
  };
  for (const auto& c : cases) {
    auto v = ToInteger(c.text);
    ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.text;
    if (v) {
      EXPECT_EQ(*v, *c.expected) << c.text;
    }
  }
  // 70000 lies past the 32767 where ToInteger gives up, so ToLong has the wider range; 3000000000
  // is past 2147483647 and gives no value.
  EXPECT_EQ(ToLong("70000").value_or(0), 70000);
  EXPECT_FALSE(ToLong("3000000000").has_value());
  EXPECT_FALSE(ToNumber("1.5.2").has_value());
}

// The digits rule itself is checked through ParseGameNumber's table; here
// the bound, up to the type's own end.
TEST(ParseCommandNumber, NeverPassesItsBound) {
  // The largest 64-bit value. One more would wrap to 0 in plain unsigned arithmetic and look like
  // a valid result, so the overflow has to be caught before it happens.
  constexpr std::uint64_t kTop = 18446744073709551615ull;
  const struct {
    const char* text;
    std::uint64_t max;
    std::optional<std::uint64_t> number;
  } cases[] = {
      {"999", 999, 999},
      {"1000", 999, std::nullopt},
      {"9990", 999, std::nullopt},
      {"18446744073709551615", kTop, kTop},
      {"18446744073709551616", kTop, std::nullopt},
      {"99999999999999999999", kTop, std::nullopt},
      {"0", 0, 0},
      {"1", 0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCommandNumber(c.text, c.max), c.number) << c.text << " up to " << c.max;
}

TEST(ToBoolean, AcceptsTrueFalseInAnyCaseOrANumber) {
  struct Case {
    const char* text;
    std::optional<bool> expected;
  } cases[] = {
      {"TRUE", true}, {"true", true}, {"True", true}, {"-1", true}, {"2", true}, {"0", false},
      {"False", false}, {"FALSE", false}, {"yes", std::nullopt}, {"", std::nullopt}, {"1x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ToBoolean(c.text), c.expected) << c.text;
}

TEST(TextHelpers, TrimRemovesSpacesOnlyAndLowerIsAscii) {
  // Trimming from the right stops at the tab, which therefore stays.
  EXPECT_EQ(Trim("  a b \t "), "a b \t");
  EXPECT_EQ(ToLower("Roms-Directory"), "roms-directory");
  EXPECT_TRUE(EqualsNoCase("SFEXJ.zip", "sfexj.ZIP"));
}

}  // namespace
}  // namespace vorn
