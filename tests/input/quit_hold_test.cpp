#include "input/quit_hold.h"

#include <gtest/gtest.h>

#include "common/settings_store.h"

namespace vorn {
namespace {

using B = PadButton;

TEST(QuitHold, ReadsTheStoredCombination) {
  struct Case {
    const char* combo;
    const char* holdMs;
    std::vector<PadButton> buttons;
    int hold;
  } cases[] = {
      {"Back+Start", "1000", {B::Back, B::Start}, 1000},
      {" view + MENU ", "1500", {B::Back, B::Start}, 1500},  // other pads' names, any case and spacing
      {"LB+RB+A", "250", {B::LeftShoulder, B::RightShoulder, B::South}, 250},
      {"off", "1000", {}, 1000},
      {"OFF", "1000", {}, 1000},
      // Not understood: the default rather than a combination that can never be pressed.
      {"Back+Sttart", "1000", {B::Back, B::Start}, 1000},
      {"", "1000", {B::Back, B::Start}, 1000},
      {"Back++Start", "1000", {B::Back, B::Start}, 1000},
      {"Start+Menu", "1000", {B::Back, B::Start}, 1000},  // one button twice
      {"A+B+X+Y+LB", "1000", {B::Back, B::Start}, 1000},  // more than a hand holds
      // A hold out of range is brought into it; text is the default.
      {"Back+Start", "0", {B::Back, B::Start}, kQuitHoldShortestMs},
      {"Back+Start", "-5", {B::Back, B::Start}, kQuitHoldShortestMs},
      {"Back+Start", "99999999", {B::Back, B::Start}, kQuitHoldLongestMs},
      {"Back+Start", "soon", {B::Back, B::Start}, 1000},
  };
  for (const auto& c : cases) {
    MemorySettingsStore store;
    store.Set("Settings", "ArcadeQuitCombo", c.combo);
    store.Set("Settings", "ArcadeQuitHoldMs", c.holdMs);
    const QuitCombo got = ReadQuitCombo(store);
    EXPECT_EQ(got.buttons, c.buttons) << c.combo;
    EXPECT_EQ(got.holdMs, c.hold) << c.combo << " " << c.holdMs;
  }
  MemorySettingsStore empty;
  EXPECT_EQ(ReadQuitCombo(empty).buttons, (std::vector<PadButton>{B::Back, B::Start}));
  EXPECT_EQ(ReadQuitCombo(empty).holdMs, 1000);
}

TEST(QuitHold, HintNamesTheButtonsAndTheTime) {
  EXPECT_EQ(QuitHint({{B::Back, B::Start}, 1000}), "hold Back + Start for 1 s to end the game");
  EXPECT_EQ(QuitHint({{B::LeftShoulder, B::RightShoulder}, 1500}), "hold LB + RB for 1.5 s to end the game");
  EXPECT_EQ(QuitHint({{}, 1000}), "");
}

TEST(QuitHold, FiresOnceAfterTheWholeCombinationIsHeld) {
  enum Kind { Press, Release, Due, NextDue };
  struct Step {
    Kind kind;
    PadButton button;
    std::int64_t at;  // for NextDue: when the hold completes, -1 for none
    bool fires;       // for Due
  } steps[] = {
      {Press, B::Back, 0, false},
      {NextDue, B::Other, -1, false},
      {Due, B::Other, 5000, false},  // one button alone never ends a game
      {Press, B::Start, 6000, false},
      {NextDue, B::Other, 7000, false},  // the pad's timer wakes exactly then
      {Due, B::Other, 6999, false},
      {Due, B::Other, 7000, true},   // held 1 s from the moment both were down
      {Due, B::Other, 9000, false},  // once per hold
      {NextDue, B::Other, -1, false},
      {Press, B::South, 9100, false},
      {Release, B::South, 9200, false},  // another button changes nothing
      {Due, B::Other, 9300, false},
      {Release, B::Start, 9400, false},
      {Press, B::Start, 9500, false},  // pressed again: a new hold
      {Due, B::Other, 10000, false},
      {Release, B::Back, 10200, false},  // let go early: the wait starts over
      {Press, B::Back, 10300, false},
      {Due, B::Other, 11200, false},
      {Due, B::Other, 11300, true},
      {Press, B::Back, 11400, false},  // a repeated down (two pads) is still the same hold
      {Due, B::Other, 13000, false},
  };
  QuitHold hold({{B::Back, B::Start}, 1000});
  for (const auto& s : steps) {
    switch (s.kind) {
      case Press: hold.Press(s.button, s.at); break;
      case Release: hold.Release(s.button); break;
      case Due: EXPECT_EQ(hold.Due(s.at), s.fires) << "at " << s.at; break;
      case NextDue: EXPECT_EQ(hold.NextDueMs().value_or(-1), s.at); break;
    }
  }
}

TEST(QuitHold, SwitchedOffOrClearedNeverFires) {
  QuitHold off({{}, 1000});
  off.Press(B::Back, 0);
  off.Press(B::Start, 0);
  EXPECT_FALSE(off.Due(60000));

  // Cleared (pads forgotten, presses discarded): the held buttons no longer count.
  QuitHold hold({{B::Back, B::Start}, 1000});
  hold.Press(B::Back, 0);
  hold.Press(B::Start, 0);
  hold.Clear();
  EXPECT_FALSE(hold.Due(5000));
  hold.Press(B::Start, 6000);
  EXPECT_FALSE(hold.Due(8000)) << "Back was let go of before the clear, as far as it knows";
}

}  // namespace
}  // namespace vorn
