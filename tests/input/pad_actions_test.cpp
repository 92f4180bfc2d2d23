#include "input/pad_actions.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn {
namespace {

TEST(PadActions, ButtonsGiveTheLauncherActions) {
  struct Case {
    PadButton button;
    std::optional<PadAction> action;
  } cases[] = {
      {PadButton::DpadUp, PadAction::Up},          {PadButton::DpadDown, PadAction::Down},
      {PadButton::DpadLeft, PadAction::Left},      {PadButton::DpadRight, PadAction::Right},
      {PadButton::LeftShoulder, PadAction::PageUp}, {PadButton::RightShoulder, PadAction::PageDown},
      {PadButton::South, PadAction::Play},         {PadButton::East, PadAction::Back},
      {PadButton::Start, PadAction::Menu},         {PadButton::Guide, std::nullopt},
      {PadButton::West, PadAction::Collection},    {PadButton::North, PadAction::Favourite},
      {PadButton::Back, std::nullopt},             {PadButton::Other, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ActionForButton(c.button), c.action) << static_cast<int>(c.button);
}

TEST(PadActions, StickHoldsADirectionWithHysteresis) {
  // Each step: the stick's value, then the direction it holds.
  struct Step {
    int value;
    StickHold held;
  } steps[] = {
      {5000, StickHold::None},       {kStickPress - 1, StickHold::None}, {kStickPress, StickHold::Positive},
      {kStickRelease, StickHold::Positive},  // between the thresholds: still held
      {kStickRelease - 1, StickHold::None},  {-kStickRelease, StickHold::None},
      {-32768, StickHold::Negative},  {-kStickRelease, StickHold::Negative},
      {32767, StickHold::Positive},   // straight across: the other way at once
      {0, StickHold::None},
  };
  StickHold held = StickHold::None;
  for (const auto& s : steps) {
    held = StickDirection(held, s.value);
    EXPECT_EQ(held, s.held) << s.value;
  }
}

TEST(PadActions, HeldMovesRepeatAfterADelayButPlayDoesNot) {
  RepeatClock clock;
  clock.Press(PadAction::Down, 1000);
  EXPECT_EQ(clock.Due(1000 + RepeatClock::kFirstDelayMs - 1), std::nullopt);
  EXPECT_EQ(clock.Due(1000 + RepeatClock::kFirstDelayMs), PadAction::Down);
  EXPECT_EQ(clock.Due(1000 + RepeatClock::kFirstDelayMs + 1), std::nullopt);
  // A late poll gives one repeat, not the ones it missed.
  EXPECT_EQ(clock.Due(5000), PadAction::Down);
  EXPECT_EQ(clock.Due(5000 + RepeatClock::kIntervalMs - 1), std::nullopt);
  EXPECT_EQ(clock.Due(5000 + RepeatClock::kIntervalMs), PadAction::Down);

  // Releasing another move leaves the held one; releasing it stops it.
  clock.Release(PadAction::Up);
  EXPECT_EQ(clock.Due(9000), PadAction::Down);
  clock.Release(PadAction::Down);
  EXPECT_EQ(clock.Due(20000), std::nullopt);

  // A newer press takes over; a held button that acts (Play, a favourite mark) never repeats.
  clock.Press(PadAction::Up, 0);
  clock.Press(PadAction::PageDown, 100);
  EXPECT_EQ(clock.Due(100 + RepeatClock::kFirstDelayMs), PadAction::PageDown);
  clock.Clear();
  for (PadAction once : {PadAction::Play, PadAction::Back, PadAction::Menu, PadAction::Collection, PadAction::Favourite}) {
    clock.Press(once, 0);
    EXPECT_EQ(clock.Due(10000), std::nullopt);
  }
}

}  // namespace
}  // namespace vorn
