/*
 * Builds a player's full set of key positions from layouts written as key names. LayoutAssignment
 * lays down the keyboard column and then the chosen layout's cells over it, and ApplyLayout stores
 * the result in the settings. ApplySoulEdge works on the stored positions instead, so its result
 * depends on the order of the key list.
 */
#include "controller/layouts.h"

#include <string>

namespace vorn {
namespace {

// One column of the layout table. nullptr keeps the "Keyboard" value;
// "jN" stands for the shown player's joystick.
using Column = std::array<const char*, kSlotCount>;

struct Layout {
  const char* name;
  Column player1;
  Column player2;
};

constexpr const char* K = nullptr;

constexpr Column kGravis = {K, K, K, "jNb9", "jNright", "jNleft", "jNdown", "jNup", "jNb1", "jNb4", "jNb5",
                            "jNb2", "jNb3", "jNb7", K, K, "jNb1", "jNb4", "jNb5", "jNb2", "jNb3"};
constexpr Column kSw = {"jNb7", K, K, "jNb9", "jNright", "jNleft", "jNdown", "jNup", "jNb4", "jNb5", "jNb6",
                        "jNb1", "jNb2", "jNb3", K, K, "jNb4", "jNb5", "jNb6", "jNb1", "jNb2"};
constexpr Column kPad = {K, K, K, K, "jNright", "jNleft", "jNdown", "jNup", "jNb1", "jNb2", "jNb3",
                         "jNb4", "jNb5", "jNb6", K, K, "jNb1", "jNb2", "jNb3", "jNb4", "jNb5"};

// Index 0 must stay the keyboard layout and have no nullptr cell, because it is the base under the
// others. "null" in Hot Rod is not such a cell: it sets slots 14 and 15 to position 143 instead of
// keeping the keyboard's keys.
constexpr std::array<Layout, kLayoutCount> kLayouts = {{
    {"Keyboard",
     {"5", "F3", "F2", "1", "Right", "Left", "Down", "Up", "A", "S", "D", "Z", "X", "C", "Q", "W", "A", "S", "D",
      "Z", "X"},
     {"6", "F3", "F2", "2", "Numpad 6", "Numpad 4", "Numpad 2", "Numpad 8", "H", "J", "K", "N", "M", ",", "Y", "U",
      "H", "J", "K", "N", "M"}},
    {"Gravis", kGravis, kGravis},
    {"Hot Rod",
     {"3", K, K, "1", "Numpad 6", "Numpad 4", "Numpad 2", "Numpad 8", "Left Ctrl", "Left Alt", "Space",
      "Left Shift", "Z", "X", "null", "null", "Left Ctrl", "Left Alt", "Space", "Left Shift", "Z"},
     {"4", K, K, "2", "G", "D", "F", "R", "A", "S", "Q", "W", "E", "[", "null", "null", "A", "S", "Q", "W", "E"}},
    {"SW", kSw, kSw},
    {"Pad", kPad, kPad},
}};

// With `player` 1, "jNb4" becomes "j2b4", position 171. The cell must not be nullptr and must name
// a listed key, or -1 would go into the slot.
int PositionOf(const char* cell, int player) {
  std::string name = cell;
  if (name.starts_with("jN")) name.replace(0, 2, player == 0 ? "j1" : "j2");
  return FindKeyByName(name);
}

void ApplyColumn(ControllerSettings::Slots& slots, const Column& column, int player) {
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (column[slot]) slots[slot] = static_cast<std::int16_t>(PositionOf(column[slot], player));
}

const Column& ColumnOf(const Layout& layout, int player) { return player == 0 ? layout.player1 : layout.player2; }

}  // namespace

const std::array<const char*, kLayoutCount>& LayoutNames() {
  static const std::array<const char*, kLayoutCount> names = [] {
    std::array<const char*, kLayoutCount> n{};
    for (int i = 0; i < kLayoutCount; ++i) n[i] = kLayouts[i].name;
    return n;
  }();
  return names;
}

ControllerSettings::Slots LayoutAssignment(int player, int layoutIndex) {
  ControllerSettings::Slots slots;
  slots.fill(kLastKeyPosition);
  if (player < 0 || player > 1 || layoutIndex < 0 || layoutIndex >= kLayoutCount) return slots;
  ApplyColumn(slots, ColumnOf(kLayouts[0], player), player);
  // Gravis for `player` 0 keeps F3 in slot 1 but turns slot 3 from "1" into "j1b9".
  if (layoutIndex != 0) ApplyColumn(slots, ColumnOf(kLayouts[layoutIndex], player), player);
  return slots;
}

bool ApplyLayout(ControllerSettings& settings, int player, int layoutIndex) {
  // Checked before the call, because LayoutAssignment answers a bad index with the last entry in
  // every slot, which would overwrite the player's keys.
  if (player < 0 || player > 1 || layoutIndex < 0 || layoutIndex >= kLayoutCount) return false;
  settings.KeyAssignment[player] = LayoutAssignment(player, layoutIndex);
  return true;
}

bool ApplySoulEdge(ControllerSettings& settings, int player) {
  if (player < 0 || player > 1) return false;
  auto& slots = settings.KeyAssignment[player];
  // With kick on D, position 31, slot 19 gets 32, which is F.
  const int kick = slots[18];
  if (kick < 0 || kick >= kLastKeyPosition) return false;
  slots[19] = static_cast<std::int16_t>(kick + 1);
  return true;
}

}  // namespace vorn
