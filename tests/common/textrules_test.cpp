/*
 * Pins down the small text rules: splitting key and value, removing quotes, reading switches and
 * ranged numbers, hexadecimal digits and UTF-8. Each test calls free functions on literal input
 * and shares no state with the others. Several functions answer with an optional, so a bare
 * EXPECT_FALSE there means "no value", not a false or zero one.
 */
#include "common/textrules.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(SplitKeyValue, SplitsAtTheFirstEqualsTrimsAndLowersOnlyTheKey) {
  struct Case {
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {"XSize = 640", "xsize", " 640"},
      {"  ShowFPS=0", "showfps", "0"},
      {"Key_ShowFPS\t\t= 0x7A", "key_showfps\t\t", " 0x7A"},  // tabs are not blanks
      {"a=b=c", "a", "b=c"},
      {"=", "", ""},
      {"Coin = K6 ", "coin", " K6 "},
  };
  for (const auto& c : cases) {
    auto kv = SplitKeyValue(c.line);
    ASSERT_TRUE(kv) << c.line;
    EXPECT_EQ(kv->key, c.key) << c.line;
    EXPECT_EQ(kv->value, c.value) << c.line;
  }
  // A missing "=" gives no pair at all, unlike the lone "=" above, which gives a pair of empty
  // texts.
  EXPECT_FALSE(SplitKeyValue("no equals sign"));
  EXPECT_FALSE(SplitKeyValue(""));
}

TEST(Unquote, RemovesOnePairOfEnclosingQuotes) {
  EXPECT_EQ(Unquote("\"d:\\my roms\""), "d:\\my roms");
  EXPECT_EQ(Unquote("\"\""), "");
  EXPECT_EQ(Unquote("\"\"x\"\""), "\"x\"");
  // One quote character cannot be both the opening and the closing one, so it stays.
  EXPECT_EQ(Unquote("\""), "\"");
  EXPECT_EQ(Unquote("\"open"), "\"open");
  EXPECT_EQ(Unquote("plain"), "plain");
}

TEST(SwitchValue, OnlyZeroAndOneAreValues) {
  EXPECT_EQ(SwitchValue(0), false);
  EXPECT_EQ(SwitchValue(1), true);
  EXPECT_FALSE(SwitchValue(2));
  EXPECT_FALSE(SwitchValue(-1));
}

TEST(WholeInRange, RoundsHalfToEvenThenChecksTheRange) {
  // 2.5 lies halfway and goes to the even 2, which is in range. Below, 3.5 goes to 4 and is
  // refused.
  EXPECT_EQ(WholeInRange(" 2.5", 0, 2), 2);
  EXPECT_EQ(WholeInRange("1.5", 0, 2), 2);
  EXPECT_EQ(WholeInRange("-0.6", -1, 3), -1);
  // Text without a number counts as 0, which then has to pass the range check like any other
  // value.
  EXPECT_EQ(WholeInRange("abc", 0, 2), 0);
  EXPECT_FALSE(WholeInRange("3.5", 0, 2));
  EXPECT_FALSE(WholeInRange("-2", -1, 3));
  EXPECT_FALSE(WholeInRange("1e300", -32768, 32767));
}

TEST(Hex, DigitsInEitherCaseAndUpperCaseText) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('g'), -1);
  EXPECT_EQ(HexDigitValue('x'), -1);
  EXPECT_EQ(HexText(0), "0");
  EXPECT_EQ(HexText(0x7A), "7A");
  EXPECT_EQ(HexText(0x1E), "1E");
  EXPECT_EQ(HexText(6), "6");
}

TEST(Utf8, DecodesWhatItEncodesAndTakesStrayBytesAsThemselves) {
  // One character for each encoded length, from one byte to four.
  for (char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'}) {
    std::string text;
    AppendUtf8(text, c);
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(text, pos), c);
    EXPECT_EQ(pos, text.size());
  }
  struct Case {
    const char* bytes;
    char32_t first;
    // Always 1: a stray byte is consumed alone, so a decoding loop moves on and the bytes after it
    // get their own turn.
    std::size_t next;
  } strays[] = {
      {"\x80x", 0x80, 1},          // a continuation byte alone
      {"\xC3", 0xC3, 1},           // a sequence cut off at the end
      {"\xC3x", 0xC3, 1},          // a lead byte without its continuation
      {"\xE2\x82", 0xE2, 1},       // three-byte sequence cut short
      {"\xF8\x80\x80\x80", 0xF8, 1},  // no sequence begins with 0xF8
  };
  for (const auto& c : strays) {
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, pos), c.first) << c.bytes;
    EXPECT_EQ(pos, c.next);
  }
}

}  // namespace
}  // namespace vorn
