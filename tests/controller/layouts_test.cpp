/*
 * Checks the ready-made key layouts and the Soul Edge adjustment, both of which write key-list
 * positions into one player's slots of a ControllerSettings. Expected values are given as key
 * names and translated through the key list, so a failure shows which key is wrong. Players and
 * layouts are counted from 0.
 */
#include "controller/layouts.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/datetime.h"
#include "testutil.h"

namespace vorn {
namespace {

// Out-of-range positions become "?", so a bad cell shows up as a name mismatch instead of an
// access past the list.
std::string NameAt(int p) { return p >= 0 && p < kKeyListSize ? ControllerKeyList()[p].name : "?"; }

std::vector<std::string> Names(const ControllerSettings::Slots& slots) {
  std::vector<std::string> out;
  for (auto p : slots) out.push_back(NameAt(p));
  return out;
}

TEST(Layouts, EveryCellNamesAnEntryOfTheKeyList) {
  for (int player = 0; player < 2; ++player)
    for (int layout = 0; layout < kLayoutCount; ++layout)
      for (auto p : LayoutAssignment(player, layout))
        EXPECT_TRUE(p >= 0 && p < kKeyListSize) << player << " " << LayoutNames()[layout];
}

// Names stand in slot order: coin, test, services, start, right, left, down, up, then btn1 to
// btn13. In these rows btn9 to btn13 repeat the keys of btn1 to btn5.
TEST(Layouts, ColumnsOverTheShownPlayersKeyboardLayout) {
  using V = std::vector<std::string>;
  struct Case {
    int player, layout;
    V names;
  } cases[] = {
      {1, 0, V{"6", "F3", "F2", "2", "Numpad 6", "Numpad 4", "Numpad 2", "Numpad 8", "H", "J", "K", "N", "M", ",",
               "Y", "U", "H", "J", "K", "N", "M"}},
      {1, 1, V{"6", "F3", "F2", "j2b9", "j2right", "j2left", "j2down", "j2up", "j2b1", "j2b4", "j2b5", "j2b2",
               "j2b3", "j2b7", "Y", "U", "j2b1", "j2b4", "j2b5", "j2b2", "j2b3"}},
      {0, 2, V{"3", "F3", "F2", "1", "Numpad 6", "Numpad 4", "Numpad 2", "Numpad 8", "Left Ctrl", "Left Alt", "Space",
               "Left Shift", "Z", "X", "null", "null", "Left Ctrl", "Left Alt", "Space", "Left Shift", "Z"}},
      {0, 3, V{"j1b7", "F3", "F2", "j1b9", "j1right", "j1left", "j1down", "j1up", "j1b4", "j1b5", "j1b6", "j1b1",
               "j1b2", "j1b3", "Q", "W", "j1b4", "j1b5", "j1b6", "j1b1", "j1b2"}},
      {1, 4, V{"6", "F3", "F2", "2", "j2right", "j2left", "j2down", "j2up", "j2b1", "j2b2", "j2b3", "j2b4", "j2b5",
               "j2b6", "Y", "U", "j2b1", "j2b2", "j2b3", "j2b4", "j2b5"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(LayoutAssignment(c.player, c.layout)), c.names) << c.player << c.layout;
}

TEST(Layouts, ApplyChangesOnlyTheShownPlayersKeys) {
  // The other fields get values that differ from the defaults, so a layout that reset them would
  // be noticed.
  ControllerSettings s;
  s.KeyAssignment[0].fill(7);
  s.AutoFire[1][3] = 1;
  s.UseMM[1] = 1;
  s.UseKaillera = 1;
  s.CombosText = "1=d\r\n";
  s.ComboAssignments[1] = "c1=k1e\r\n";
  ControllerSettings before = s;

  ASSERT_TRUE(ApplyLayout(s, 1, 2));
  EXPECT_EQ(s.KeyAssignment[1], LayoutAssignment(1, 2));
  EXPECT_EQ(s.KeyAssignment[0], before.KeyAssignment[0]);
  EXPECT_EQ(s.AutoFire, before.AutoFire);
  EXPECT_EQ(s.UseMM, before.UseMM);
  EXPECT_EQ(s.UseKaillera, 1);
  EXPECT_EQ(s.CombosText, before.CombosText);
  EXPECT_EQ(s.ComboAssignments, before.ComboAssignments);

  // "Hot Rod" leaves btn7 and btn8 on "null": no lines for them in the file.
  test::ScopedClock clock({2026, 1, 1, 0, 0, 0});
  s.SectionedFile = true;
  std::string text = ControllerSettingsText(s, "/emu/", std::nullopt, 1);
  std::string p2 = text.substr(text.find("[player2]"));
  EXPECT_NE(p2.find("btn6=k1A\r\nbtn9=k1E\r\n"), std::string::npos) << p2;

  // Player 2 and layout 5 are both one past the end; the call must return false and leave the keys
  // alone.
  EXPECT_FALSE(ApplyLayout(s, 2, 0));
  EXPECT_FALSE(ApplyLayout(s, 0, 5));
  EXPECT_EQ(s.KeyAssignment[0], before.KeyAssignment[0]);
  EXPECT_EQ(kComboKeyPositionAfterLayout, kLastKeyPosition);
}

// Slot 18 (btn11) holds kick and slot 19 (btn12) receives block, at kick's position plus one. Mail
// at 142 thus gives the null at 143, while the last position, 184, has no successor: the call
// returns false and block keeps its "A".
TEST(Layouts, SoulEdgePutsBlockOnTheEntryAfterKick) {
  struct Case {
    const char* kick;
    int kickPosition;  // -1: look the name up
    const char* block;
    bool set;
  } cases[] = {
      {"j1b5", -1, "j1b6", true},
      {"D", -1, "F", true},
      {"Mail", -1, "null", true},
      {"null", kLastKeyPosition, "A", false},
  };
  for (const auto& c : cases) {
    ControllerSettings s;
    s.KeyAssignment[0][19] = static_cast<std::int16_t>(FindKeyByName("A"));
    // Two entries are named "null", so the last one has to be given by position; a name can't
    // select it reliably.
    s.KeyAssignment[0][18] = static_cast<std::int16_t>(c.kickPosition >= 0 ? c.kickPosition : FindKeyByName(c.kick));
    EXPECT_EQ(ApplySoulEdge(s, 0), c.set) << c.kick;
    EXPECT_EQ(NameAt(s.KeyAssignment[0][19]), c.block) << c.kick;
    EXPECT_EQ(s.KeyAssignment[1], ControllerSettings{}.KeyAssignment[1]);
  }
  // NameAt gives "null" for both null entries, so this repeats the Mail case and compares the
  // position itself.
  ControllerSettings s;
  s.KeyAssignment[0][18] = static_cast<std::int16_t>(FindKeyByName("Mail"));
  ApplySoulEdge(s, 0);
  EXPECT_EQ(s.KeyAssignment[0][19], kFirstNullPosition);
}

}  // namespace
}  // namespace vorn
