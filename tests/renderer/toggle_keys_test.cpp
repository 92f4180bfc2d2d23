/*
 * Pins down the toggle key table and the two functions that look codes up in it. A hand-written
 * set of codes serves as the reference: the table must match it exactly, and the rejected codes
 * are first checked to be absent from it. Names are compared for a sample of codes, reached
 * through the index lookup.
 */
#include "renderer/toggle_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorn {
namespace {

// The codes that have a name, written out as ranges independently of the table.
std::set<int> NamedCodes() {
  std::set<int> codes = {0, 8, 9, 12, 13, 16, 17, 18, 19, 20, 27, 91, 92, 93, 95, 144, 145};
  auto range = [&](int from, int to) {
    for (int c = from; c <= to; ++c) codes.insert(c);
  };
  range(32, 47);
  range(48, 57);
  range(65, 90);
  range(96, 111);
  range(112, 123);
  return codes;
}

TEST(ToggleKeyNames, HoldsExactlyTheNamedCodesInAscendingOrder) {
  std::set<int> seen;
  for (std::size_t i = 0; i < ToggleKeyNames.size(); ++i) {
    if (i > 0) {
      // Strictly less also rules out duplicate codes, which the set comparison below would hide.
      EXPECT_LT(ToggleKeyNames[i - 1].code, ToggleKeyNames[i].code) << i;
    }
    ASSERT_NE(ToggleKeyNames[i].name, nullptr) << i;
    seen.insert(ToggleKeyNames[i].code);
  }
  EXPECT_EQ(seen, NamedCodes());
}

TEST(ToggleKeyNames, NamesAreTheOnesTheListsShow) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {
      {0, "none"},         {8, "BackSpace "},   {9, "Tab"},          {20, "Capital"},    {27, "Escape"},
      {32, "SpaceBar"},    {40, "DownArrow"},   {44, "PrintScreen"}, {47, "Help"},       {48, "0"},
      {57, "9"},           {65, "A"},           {88, "X"},           {89, "y"},          {90, "Z"},
      {93, "AppsWin"},     {95, "Sleep"},       {96, "NUMPAD0"},     {105, "NUMPAD9"},   {106, "NP_MULTIPLY"},
      {108, "NP_SEPARATOR"}, {111, "NP_DIVIDE"}, {112, "F1"},        {122, "F11"},       {123, "F12"},
      {144, "NumLock"},    {145, "ScrollLock"},
  };
  for (const auto& c : cases) {
    std::size_t i = FindToggleKeyIndex(c.code);
    EXPECT_EQ(ToggleKeyNames[i].code, c.code);
    // Comparing as std::string checks text, not pointers, so the trailing space in "BackSpace "
    // and the lowercase "y" must match exactly.
    EXPECT_EQ(std::string(ToggleKeyNames[i].name), c.name) << c.code;
  }
}

TEST(ToggleKeyNames, FindGivesTheEntryIndexOrNoneAndNormalizeKeepsOnlyListedCodes) {
  for (std::size_t i = 0; i < ToggleKeyNames.size(); ++i) EXPECT_EQ(FindToggleKeyIndex(ToggleKeyNames[i].code), i);
  const std::set<int> named = NamedCodes();
  // Mostly codes just outside a named run: 58 follows 57, 94 sits between 93 and 95.
  for (int code : {-1, 1, 2, 7, 10, 58, 64, 94, 124, 143, 146, 255, 256, 4095}) {
    ASSERT_FALSE(named.count(code));
    // Index 0 is also the entry for code 0, "none", so a miss and a lookup of 0 give the same
    // result.
    EXPECT_EQ(FindToggleKeyIndex(code), 0u) << code;
    EXPECT_EQ(NormalizeToggleKey(code), 0) << code;
  }
  for (int code : {8, 89, 122, 145}) EXPECT_EQ(NormalizeToggleKey(code), code);
}

}  // namespace
}  // namespace vorn
