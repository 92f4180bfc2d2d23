#include "input/pad_actions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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
  // Swapped for pads with confirm on the right: only A and B change places.
  for (const auto& c : cases) {
    const PadButton swapped = c.button == PadButton::South  ? PadButton::East
                              : c.button == PadButton::East ? PadButton::South
                                                            : c.button;
    EXPECT_EQ(ActionForButton(swapped, true), c.action) << static_cast<int>(c.button);
  }
}

TEST(PadActions, KioskKeepsEveryActionButBack) {
  for (PadAction a : {PadAction::Up, PadAction::Down, PadAction::Left, PadAction::Right, PadAction::PageUp,
                      PadAction::PageDown, PadAction::Play, PadAction::Back, PadAction::Menu, PadAction::Collection,
                      PadAction::Favourite}) {
    EXPECT_EQ(BrowserAction(a, false), a);
    EXPECT_EQ(BrowserAction(a, true), a == PadAction::Back ? std::nullopt : std::optional<PadAction>(a));
  }
}

TEST(PadActions, AHeldMoveCrossesTwoHundredGamesWithinThreeSeconds) {
  // Step by step: the held time, then how far one repeat goes.
  struct Step {
    std::int64_t heldMs;
    int step;
  } steps[] = {{0, 1}, {999, 1}, {1000, 3}, {1599, 3}, {1600, 8}, {2200, 16}, {60000, 16}};
  for (const auto& s : steps) EXPECT_EQ(HeldStep(s.heldMs), s.step) << s.heldMs;

  // The pad's repeats polled every 16 ms, each going HeldStep games.
  RepeatClock clock;
  clock.Press(PadAction::Down, 0);
  int moved = 1;  // the press itself
  std::int64_t at = 0;
  for (; moved < 200 && at <= 3000; at += 16)
    if (clock.Due(at)) moved += HeldStep(at);
  EXPECT_GE(moved, 200);
  EXPECT_LE(at, 3000);
  // A keyboard's auto-repeat (X's default: after 660 ms, 25 a second) too.
  moved = 1;
  for (at = 660; moved < 200 && at <= 3000; at += 40) moved += HeldStep(at);
  EXPECT_LE(at, 3000);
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
  EXPECT_EQ(clock.NextDueMs(), std::nullopt);
  clock.Press(PadAction::Down, 1000);
  // The pad's timer is set for exactly when the next repeat is due.
  EXPECT_EQ(clock.NextDueMs(), 1000 + RepeatClock::kFirstDelayMs);
  EXPECT_EQ(clock.Due(1000 + RepeatClock::kFirstDelayMs - 1), std::nullopt);
  EXPECT_EQ(clock.Due(1000 + RepeatClock::kFirstDelayMs), PadAction::Down);
  EXPECT_EQ(clock.Due(1000 + RepeatClock::kFirstDelayMs + 1), std::nullopt);
  EXPECT_EQ(clock.Due(1000 + RepeatClock::kFirstDelayMs + RepeatClock::kIntervalMs - 1), std::nullopt);
  // A late poll gives one repeat, not the ones it missed; held this long, they come faster.
  EXPECT_EQ(clock.Due(5000), PadAction::Down);
  EXPECT_EQ(clock.NextDueMs(), 5000 + RepeatClock::kFastIntervalMs);
  EXPECT_EQ(clock.Due(5000 + RepeatClock::kFastIntervalMs - 1), std::nullopt);
  EXPECT_EQ(clock.Due(5000 + RepeatClock::kFastIntervalMs), PadAction::Down);

  // Releasing another move leaves the held one; releasing it stops it.
  clock.Release(PadAction::Up);
  EXPECT_EQ(clock.Due(9000), PadAction::Down);
  clock.Release(PadAction::Down);
  EXPECT_EQ(clock.NextDueMs(), std::nullopt);
  EXPECT_EQ(clock.Due(20000), std::nullopt);

  // A newer press takes over; a held button that acts (Play, a favourite mark) never repeats.
  clock.Press(PadAction::Up, 0);
  clock.Press(PadAction::PageDown, 100);
  EXPECT_EQ(clock.Due(100 + RepeatClock::kFirstDelayMs), PadAction::PageDown);
  clock.Clear();
  for (PadAction once : {PadAction::Play, PadAction::Back, PadAction::Menu, PadAction::Collection, PadAction::Favourite}) {
    clock.Press(once, 0);
    EXPECT_EQ(clock.NextDueMs(), std::nullopt);
    EXPECT_EQ(clock.Due(10000), std::nullopt);
  }
}

}  // namespace
}  // namespace vorn
