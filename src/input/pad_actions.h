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
// `swapAB`: for pads with confirm on the right, East plays and South goes back.
std::optional<PadAction> ActionForButton(PadButton button, bool swapAB = false);

// Moves repeat while held; the other actions act once a press.
bool Repeats(PadAction action);

// One stick axis as a pair of buttons, with hysteresis so a stick resting
// near the threshold does not flutter: pushed past kStickPress it holds a
// direction, which it lets go only below kStickRelease.
enum class StickHold { None, Negative, Positive };
inline constexpr int kStickPress = 16000;    // of 32767
inline constexpr int kStickRelease = 10000;
StickHold StickDirection(StickHold held, int value);

// How many entries one repeat of a held Up or Down goes after it has been
// held `heldMs`: one at first, then more, so a long list passes in seconds.
int HeldStep(std::int64_t heldMs);

// On a cabinet (kiosk) Back does not leave arcade mode from the browser;
// the other actions stay. nullopt: the browser ignores `action`.
std::optional<PadAction> BrowserAction(PadAction action, bool kiosk);

// The repeat of a held move: the first repeat after kFirstDelayMs, then one
// every kIntervalMs, faster (kFastIntervalMs) once held kFastAfterMs, until
// released. One move is held at a time: a new
// press takes over.
class RepeatClock {
 public:
  static constexpr int kFirstDelayMs = 400;
  static constexpr int kIntervalMs = 90;
  static constexpr int kFastAfterMs = 800;
  static constexpr int kFastIntervalMs = 50;

  void Press(PadAction action, std::int64_t nowMs);
  void Release(PadAction action);
  void Clear() { held_.reset(); }
  // The held action when a repeat is due at `nowMs` (at most one a call).
  std::optional<PadAction> Due(std::int64_t nowMs);
  // When the next repeat is due; nullopt while nothing repeats.
  std::optional<std::int64_t> NextDueMs() const;

 private:
  std::optional<PadAction> held_;
  std::int64_t pressedMs_ = 0;
  std::int64_t nextMs_ = 0;
};

}  // namespace vorn
