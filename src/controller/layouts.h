#pragma once
// The layout presets: a whole set of keys for the shown player at one press.
#include <array>
#include <cstdint>

#include "controller/controller_settings.h"

namespace vorn {

inline constexpr int kLayoutCount = 5;
// Button captions by index: "Keyboard", "Gravis", "Hot Rod", "SW", "Pad".
const std::array<const char*, kLayoutCount>& LayoutNames();

// The 21 positions a layout gives `player` (0 or 1): the "Keyboard" layout
// of that player, with the layout's own cells over it. Joystick cells use
// joystick 1 for player 1 and joystick 2 for player 2. An unknown player or
// layout gives the last entry in every slot.
ControllerSettings::Slots LayoutAssignment(int player, int layoutIndex);

// Sets the slots of `player` to the layout; nothing else of the record
// changes. False (and no change) for an unknown player or layout.
bool ApplyLayout(ControllerSettings& settings, int player, int layoutIndex);

// Every layout leaves the combo key drop-down on the last entry.
inline constexpr int kComboKeyPositionAfterLayout = kLastKeyPosition;

// "Soul Edge": slot 19 (block) takes the entry after that of slot 18 (kick);
// unchanged when kick is on the last entry. True when slot 19 was set.
bool ApplySoulEdge(ControllerSettings& settings, int player);

}  // namespace vorn
