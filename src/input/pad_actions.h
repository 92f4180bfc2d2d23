#pragma once
// What a gamepad means to the launcher: buttons and the left stick become a
// few actions, and a held direction repeats. Knows no pad library: the
// Gamepad form part translates the library's events into these.
#include <cstdint>
#include <optional>

namespace vorn {

// A standard pad's buttons, by position (the layout of the common
// two-shoulder pads; "South" is A on most, Cross on some).
enum class PadButton {
  South, East, West, North,
  Back, Guide, Start,
  LeftStick, RightStick,
  LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  Other,
};

// Collection cycles the shown list (all games, favourites, recently played);
// Favourite marks or unmarks the selected game.
enum class PadAction { Up, Down, Left, Right, PageUp, PageDown, Play, Back, Menu, Collection, Favourite };

// The action a button gives; nullopt for a button the launcher leaves alone.
std::optional<PadAction> ActionForButton(PadButton button);

// Moves repeat while held; the other actions act once a press.
bool Repeats(PadAction action);

// One stick axis as a pair of buttons, with hysteresis so a stick resting
// near the threshold does not flutter: pushed past kStickPress it holds a
// direction, which it lets go only below kStickRelease.
enum class StickHold { None, Negative, Positive };
inline constexpr int kStickPress = 16000;    // of 32767
inline constexpr int kStickRelease = 10000;
StickHold StickDirection(StickHold held, int value);

// The repeat of a held move: the first repeat after kFirstDelayMs, then one
// every kIntervalMs, until released. One move is held at a time: a new
// press takes over.
class RepeatClock {
 public:
  static constexpr int kFirstDelayMs = 400;
  static constexpr int kIntervalMs = 90;

  void Press(PadAction action, std::int64_t nowMs);
  void Release(PadAction action);
  void Clear() { held_.reset(); }
  // The held action when a repeat is due at `nowMs` (at most one a call).
  std::optional<PadAction> Due(std::int64_t nowMs);

 private:
  std::optional<PadAction> held_;
  std::int64_t nextMs_ = 0;
};

}  // namespace vorn
