/*
 * Turns pad buttons and stick readings into launcher actions and times the repeat of a held move.
 * The free functions keep no state: the caller passes in the previous stick hold, the held time or
 * the kiosk setting. RepeatClock is started by Press and then polled through Due with times from
 * the same clock.
 */
#include "input/pad_actions.h"

namespace vorn {

std::optional<PadAction> ActionForButton(PadButton button, bool swapAB) {
  // The else matters: two separate ifs would turn South into East and straight back into South.
  if (swapAB && button == PadButton::South) button = PadButton::East;
  else if (swapAB && button == PadButton::East) button = PadButton::South;
  switch (button) {
    case PadButton::DpadUp: return PadAction::Up;
    case PadButton::DpadDown: return PadAction::Down;
    case PadButton::DpadLeft: return PadAction::Left;
    case PadButton::DpadRight: return PadAction::Right;
    case PadButton::LeftShoulder: return PadAction::PageUp;
    case PadButton::RightShoulder: return PadAction::PageDown;
    case PadButton::South: return PadAction::Play;
    case PadButton::East: return PadAction::Back;
    case PadButton::Start: return PadAction::Menu;
    case PadButton::West: return PadAction::Collection;
    case PadButton::North: return PadAction::Favourite;
    // PadButton::Back ends here too; it is East that gives PadAction::Back.
    default: return std::nullopt;
  }
}

bool Repeats(PadAction action) {
  switch (action) {
    case PadAction::Up:
    case PadAction::Down:
    case PadAction::Left:
    case PadAction::Right:
    case PadAction::PageUp:
    case PadAction::PageDown: return true;
    default: return false;
  }
}

int HeldStep(std::int64_t heldMs) {
  if (heldMs < 1000) return 1;
  if (heldMs < 1600) return 3;
  if (heldMs < 2200) return 8;
  return 16;
}

std::optional<PadAction> BrowserAction(PadAction action, bool kiosk) {
  if (kiosk && action == PadAction::Back) return std::nullopt;
  return action;
}

StickHold StickDirection(StickHold held, int value) {
  // The press tests come first, so a stick thrown across changes direction without passing through
  // None. A value of 12000 keeps a Positive hold but does not start one.
  if (value >= kStickPress) return StickHold::Positive;
  if (value <= -kStickPress) return StickHold::Negative;
  if (held == StickHold::Positive && value >= kStickRelease) return held;
  if (held == StickHold::Negative && value <= -kStickRelease) return held;
  return StickHold::None;
}

void RepeatClock::Press(PadAction action, std::int64_t nowMs) {
  if (!Repeats(action)) return;
  held_ = action;
  pressedMs_ = nowMs;
  nextMs_ = nowMs + kFirstDelayMs;
}

void RepeatClock::Release(PadAction action) {
  // With Up and then Down pressed, letting go of Up leaves Down repeating.
  if (held_ == action) held_.reset();
}

std::optional<PadAction> RepeatClock::Due(std::int64_t nowMs) {
  if (!held_ || nowMs < nextMs_) return std::nullopt;
  // A late poll gives one repeat, not a burst of the ones it missed.
  nextMs_ = nowMs + (nowMs - pressedMs_ >= kFastAfterMs ? kFastIntervalMs : kIntervalMs);
  return held_;
}

std::optional<std::int64_t> RepeatClock::NextDueMs() const {
  if (!held_) return std::nullopt;
  return nextMs_;
}

}  // namespace vorn
