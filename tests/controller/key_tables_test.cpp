/*
 * Pins the controller key table: fixed-width row texts are parsed into name and code entries, and
 * a position in that list is what the rest of the controller code stores for a key. The tests
 * follow a position out to its text in the settings file and back again through the lookup.
 * Positions are therefore part of the contract, so inserting or reordering rows shifts the numbers
 * checked here.
 */
#include "controller/key_tables.h"

#include <gtest/gtest.h>

#include <set>

namespace vorn {
namespace {

std::string NameAt(int p) { return ControllerKeyList()[static_cast<std::size_t>(p)].name; }
int CodeAt(int p) { return ControllerKeyList()[static_cast<std::size_t>(p)].code; }

// A row is a name padded to 16 columns followed by two hex digits, which is why the digits are cut
// from column 16. "Colon (Nec)    )92" uses all 16 name columns, so its closing bracket belongs to
// the name.
TEST(ControllerKeyList, RowsAreEighteenCharactersWithHexCaseByCode) {
  const auto& rows = ControllerKeyRows();
  ASSERT_EQ(rows.size(), 185u);
  ASSERT_EQ(ControllerKeyList().size(), 185u);
  for (std::size_t p = 0; p < rows.size(); ++p) {
    ASSERT_EQ(rows[p].size(), 18u) << p;
    // Codes up to 9D are written in capitals, from a0 on in small letters.
    const std::string digits(rows[p].substr(16));
    const int code = CodeAt(static_cast<int>(p));
    for (char c : digits) {
      if (c >= 'a' && c <= 'f') { EXPECT_GE(code, 0xA0) << rows[p]; }
      if (c >= 'A' && c <= 'F') { EXPECT_LE(code, 0x9D) << rows[p]; }
    }
  }
  EXPECT_EQ(rows[0], "Escape          01");
  EXPECT_EQ(rows[83], "< > Or \\ |      56");
  EXPECT_EQ(rows[98], "Colon (Nec)    )92");
}

TEST(ControllerKeyList, EntriesComeFromTheRowTexts) {
  // The first 83 entries run in code order, so position 82 holds 0x53; from position 83 on, the
  // code can't be computed from the position.
  for (int p = 0; p <= 82; ++p) EXPECT_EQ(CodeAt(p), p + 1) << p;
  struct Case {
    int position;
    const char* name;
    int code;
  } cases[] = {
      {0, "Escape", 0x01},      {13, "BackSpace", 0x0E}, {42, "\\", 0x2B},     {82, "Numpad .", 0x53},
      {83, "< > Or \\ |", 0x56}, {89, "Kana", 0x70},      {98, "Colon (Nec)    )", 0x92},
      {105, "Gray Enter", 0x9C}, {106, "Rcontrol", 0x9D}, {107, "Mute", 0xA0}, {110, "Media Stop", 0xA4},
      {119, "Home", 0xC7},      {120, "End", 0xCF},      {121, "Up", 0xC8},    {122, "Down", 0xD0},
      {123, "Left", 0xCB},      {124, "Right", 0xCD},    {142, "Mail", 0xEC},  {143, "null", 0},
      {144, "j1up", 0},         {147, "j1down", 0},      {148, "j1b1", 0},     {163, "j1b16", 0},
      {164, "j2up", 0},         {183, "j2b16", 0},       {184, "null", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameAt(c.position), c.name) << c.position;
    EXPECT_EQ(CodeAt(c.position), c.code) << c.position;
  }
  // A scan code or joystick name typed twice would make one entry unreachable from the file.
  std::set<int> codes;
  std::set<std::string> names;
  for (int p = 0; p < kKeyListSize; ++p) {
    // Code 0 is exempt because joystick and null entries share it; they are told apart by name or
    // position.
    if (CodeAt(p) != 0) { EXPECT_TRUE(codes.insert(CodeAt(p)).second) << p; }
    if (NameAt(p) != "null") { EXPECT_TRUE(names.insert(NameAt(p)).second) << p; }
  }
  EXPECT_EQ(ParseKeyRow("Mute            A0").code, 0xA0);
  EXPECT_EQ(ParseKeyRow("Mute            a0").code, 0xA0);
}

// A nonzero code is written as k plus hex, so position 14 (code 0x0F) gives kF. Joystick entries
// have code 0 and are written by name, while null entries and positions outside 0 to 184 give k00.
TEST(KeyFileValue, CapitalHexWithoutLeadingZerosNamesForJoystickK00ForNull) {
  struct Case {
    int position;
    const char* value;
  } cases[] = {
      {0, "k1"},     {14, "kF"},    {15, "k10"},    {29, "k1E"},    {60, "k3D"},   {98, "k92"},
      {107, "kA0"},  {142, "kEC"},  {143, "k00"},   {184, "k00"},   {144, "j1up"}, {183, "j2b16"},
      {-1, "k00"},   {185, "k00"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyFileValue(c.position), c.value) << c.position;
}

// Text that reads as k plus hex is matched by code, so "kd" is code 0x0D at position 12, not a
// name. "k" has no digits and "kana" is not hex, so both fall through to the case-insensitive name
// match. Blanks are not trimmed, and whatever matches nothing ends at position 0, Escape.
TEST(FindKeyEntry, MatchesCodesThenNamesElseEscape) {
  struct Case {
    const char* text;
    int position;
  } cases[] = {
      {"k1", 0},       {"k01", 0},         {"K1", 0},        {"k001", 0},      {"k00", 143},
      {"ka0", 107},    {"KA0", 107},       {"k1e", 29},      {"k0000000000000000001E", 29},
      {"J1B3", 150},   {"kana", 89},       {"k", 36},        {"kd", 12},       {"null", 143},
      {"k5A", 0},      {"k7FFF", 0},       {"k8000", 0},     {"hello", 0},     {"", 0},
      {"colon (nec)    )", 98},            {"< > or \\ |", 83}, {" k1e", 0},   {"k1e ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FindKeyEntry(c.text), c.position) << '"' << c.text << '"';
}

// Both null entries are written as k00, and the lookup stops at the first, so 184 comes back as
// 143.
TEST(FindKeyEntry, GivesBackEveryPositionFromItsValueExceptTheSecondNull) {
  for (int p = 0; p < kKeyListSize; ++p)
    EXPECT_EQ(FindKeyEntry(KeyFileValue(p)), p == kLastKeyPosition ? kFirstNullPosition : p) << p;
}

TEST(KeySlots, FileKeysAndAutoFireFlagsBySlot) {
  const char* keys[] = {"coin", "test", "services", "start", "right", "left", "down",
                        "up",   "btn1", "btn2",     "btn3",  "btn4",  "btn5", "btn6",
                        "btn7", "btn8", "btn9",     "btn10", "btn11", "btn12", "btn13"};
  for (int n = 0; n < kSlotCount; ++n) {
    const auto& slot = KeySlots()[n];
    EXPECT_STREQ(slot.fileKey, keys[n]);
    // Auto-fire flags count from the first button slot; the coin, start and direction slots before
    // it have none, shown as -1.
    EXPECT_EQ(slot.autoFireFlag, n >= kFirstButtonSlot ? n - kFirstButtonSlot : -1) << n;
    EXPECT_EQ(slot.allSectionOnly, n == 1 || n == 2) << n;
  }
}

}  // namespace
}  // namespace vorn
