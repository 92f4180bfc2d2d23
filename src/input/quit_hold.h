#pragma once
// The held button combination that ends a running game from the pad. Knows
// no pad library and no clock: the Gamepad form part feeds it presses and
// the time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings_store.h"
#include "input/pad_actions.h"

namespace vorn {

struct QuitCombo {
  std::vector<PadButton> buttons;  // empty: switched off
  int holdMs = 1000;
  bool Off() const { return buttons.empty(); }
};

inline constexpr int kQuitHoldShortestMs = 100;
inline constexpr int kQuitHoldLongestMs = 10000;
// How long a game asked to close has before its processes are ended.
inline constexpr int kQuitGraceMs = 5000;

// "Back+Start", "LB + RB + A" (names as ButtonName gives them, a few
// aliases, any case, '+' between) or "off". Nullopt for text it does not
// understand, a button named twice or more than four buttons.
std::optional<std::vector<PadButton>> ParseQuitButtons(std::string_view text);
std::string ButtonName(PadButton button);
// The stored combination and hold; a value not understood is the default
// (Back+Start, 1000 ms), a hold out of range is brought into it.
QuitCombo ReadQuitCombo(const SettingsStore& store);
// "Back + Start", for hint lines; empty when off.
std::string QuitComboText(const QuitCombo& combo);
// "hold Back + Start for 1 s to end the game"; empty when off.
std::string QuitHint(const QuitCombo& combo);

// Fires once when every button of the combination has been down together
// for the hold time; a release starts the wait over, and the buttons must be
// let go before it fires again.
class QuitHold {
 public:
  explicit QuitHold(QuitCombo combo = {}) : combo_(std::move(combo)) {}
  void SetCombo(QuitCombo combo);
  void Press(PadButton button, std::int64_t nowMs);
  void Release(PadButton button);
  void Clear();
  // True at the first call at or after the hold has been completed.
  bool Due(std::int64_t nowMs);
  // The whole combination is down and has not fired yet.
  bool Holding() const { return since_.has_value() && !fired_; }
  // When the hold will be complete; nullopt while none is under way.
  std::optional<std::int64_t> NextDueMs() const;

 private:
  bool AllDown() const;

  QuitCombo combo_;
  std::vector<PadButton> down_;
  std::optional<std::int64_t> since_;  // when the last of the buttons went down
  bool fired_ = false;
};

}  // namespace vorn
