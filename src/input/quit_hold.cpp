/*
 * Reads the quit combination from the settings, words it for hint lines and decides when it has
 * been held long enough. ParseQuitButtons turns the stored text into the buttons of a QuitCombo,
 * which QuitHold takes at construction or through SetCombo. From then on Press and Release track
 * the buttons that are down and when the combination became complete, and Due is polled with times
 * from the same clock as Press.
 */
#include "input/quit_hold.h"

#include <algorithm>
#include <cctype>

#include "common/preferences.h"

namespace vorn {
namespace {

struct Named {
  const char* name;
  PadButton button;
};

// The first name of each button is the one shown; the rest are the names
// other pads print on the same button.
constexpr Named kNames[] = {
    {"A", PadButton::South},        {"B", PadButton::East},           {"X", PadButton::West},
    {"Y", PadButton::North},        {"Back", PadButton::Back},        {"View", PadButton::Back},
    {"Select", PadButton::Back},    {"Start", PadButton::Start},      {"Menu", PadButton::Start},
    {"Guide", PadButton::Guide},    {"LB", PadButton::LeftShoulder}, {"L1", PadButton::LeftShoulder},
    {"RB", PadButton::RightShoulder}, {"R1", PadButton::RightShoulder}, {"LS", PadButton::LeftStick},
    {"L3", PadButton::LeftStick},   {"RS", PadButton::RightStick},    {"R3", PadButton::RightStick},
    {"Up", PadButton::DpadUp},      {"Down", PadButton::DpadDown},    {"Left", PadButton::DpadLeft},
    {"Right", PadButton::DpadRight},
};

constexpr std::size_t kMostButtons = 4;

// The result is a view into the caller's text, so it lives no longer than that text. The casts are
// needed because isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool SameLetters(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters of b as
  // a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

const QuitCombo kDefault{{PadButton::Back, PadButton::Start}, 1000};

}  // namespace

std::string ButtonName(PadButton button) {
  for (const auto& n : kNames)
    if (n.button == button) return n.name;
  // PadButton::Other has no row in the table and ends here.
  return "?";
}

std::optional<std::vector<PadButton>> ParseQuitButtons(std::string_view text) {
  text = Trim(text);
  // An empty list means switched off, which callers must keep apart from nullopt, text that was
  // not understood.
  if (SameLetters(text, "off")) return std::vector<PadButton>{};
  std::vector<PadButton> buttons;
  for (;;) {
    const std::size_t plus = text.find('+');
    const std::string_view part = Trim(text.substr(0, plus));
    // An empty part matches no name, so empty text, "A++B" and a trailing "A+" are all refused
    // here.
    auto it = std::find_if(std::begin(kNames), std::end(kNames), [&](const Named& n) { return SameLetters(part, n.name); });
    if (it == std::end(kNames)) return std::nullopt;
    // Buttons are compared, not names, so "LB+L1" counts as a button named twice.
    if (std::find(buttons.begin(), buttons.end(), it->button) != buttons.end()) return std::nullopt;
    buttons.push_back(it->button);
    if (buttons.size() > kMostButtons) return std::nullopt;
    if (plus == std::string_view::npos) break;
    text = text.substr(plus + 1);
  }
  return buttons;
}

QuitCombo ReadQuitCombo(const SettingsStore& store) {
  QuitCombo combo = kDefault;
  // The two settings fall back separately: unreadable buttons still go with a stored hold time,
  // and the other way round.
  if (auto buttons = ParseQuitButtons(ReadPrefText(store, Pref::ArcadeQuitCombo))) combo.buttons = *buttons;
  if (auto ms = ReadPrefLong(store, Pref::ArcadeQuitHoldMs))
    combo.holdMs = std::clamp<int>(*ms, kQuitHoldShortestMs, kQuitHoldLongestMs);
  return combo;
}

std::string QuitComboText(const QuitCombo& combo) {
  std::string text;
  for (PadButton b : combo.buttons) text += (text.empty() ? "" : " + ") + ButtonName(b);
  return text;
}

std::string QuitHint(const QuitCombo& combo) {
  if (combo.Off()) return {};
  // Rounds to the nearest tenth of a second: 1250 ms gives 13 and so "1.3", 1000 ms gives 10 and
  // so "1".
  const int tenths = (combo.holdMs + 50) / 100;
  std::string seconds = std::to_string(tenths / 10);
  if (tenths % 10) seconds += "." + std::to_string(tenths % 10);
  return "hold " + QuitComboText(combo) + " for " + seconds + " s to end the game";
}

void QuitHold::SetCombo(QuitCombo combo) {
  combo_ = std::move(combo);
  Clear();
}

bool QuitHold::AllDown() const {
  // std::all_of is true for an empty list, so without this test a switched off combination would
  // count as held.
  if (combo_.Off()) return false;
  return std::all_of(combo_.buttons.begin(), combo_.buttons.end(),
                     [&](PadButton b) { return std::find(down_.begin(), down_.end(), b) != down_.end(); });
}

void QuitHold::Press(PadButton button, std::int64_t nowMs) {
  if (std::find(down_.begin(), down_.end(), button) != down_.end()) return;
  down_.push_back(button);
  // Set once, so pressing a further button during the hold does not restart the wait.
  if (!since_ && AllDown()) since_ = nowMs;
}

void QuitHold::Release(PadButton button) {
  std::erase(down_, button);
  // Letting go of a button outside the combination leaves the wait, or the fired state, as it is.
  if (AllDown()) return;
  since_.reset();
  fired_ = false;
}

void QuitHold::Clear() {
  down_.clear();
  since_.reset();
  fired_ = false;
}

bool QuitHold::Due(std::int64_t nowMs) {
  // since_ stays set after firing, so fired_ is what keeps later polls of the same hold false.
  if (!since_ || fired_ || nowMs - *since_ < combo_.holdMs) return false;
  fired_ = true;
  return true;
}

std::optional<std::int64_t> QuitHold::NextDueMs() const {
  if (!Holding()) return std::nullopt;
  return *since_ + combo_.holdMs;
}

}  // namespace vorn
