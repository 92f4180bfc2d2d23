#pragma once
// The inputs the controller plug-in knows, the 21 inputs a player assigns,
// and the conversions between a position in the key list and the value text
// of controller.cfg ("k1E", "j1up", "k00").
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct KeyEntry {
  std::string name;  // shown in the key drop-downs
  int code = 0;      // DirectInput scan code; 0 for joystick and "null" entries
};

inline constexpr int kKeyListSize = 185;
inline constexpr int kFirstNullPosition = 143;
inline constexpr int kLastKeyPosition = kKeyListSize - 1;  // the second "null"

// The 185 row texts, 18 characters each: name padded to 16, then two hex digits.
const std::array<std::string_view, kKeyListSize>& ControllerKeyRows();

// Name = first 16 characters without surrounding spaces; code = the last two
// as hexadecimal, either case. Expects an 18-character row.
KeyEntry ParseKeyRow(std::string_view row);

// The list every key drop-down holds, in drop-down order.
const std::vector<KeyEntry>& ControllerKeyList();

// The value text of the entry at `position`: "k" + code in capital hex
// without leading zeros, "k00" for "null", the name for joystick entries,
// and "k00" for no position (outside the list, as a drop-down with nothing
// selected gives -1).
std::string KeyFileValue(int position);

// The position `text` names: "k"/"K" + a hex number up to 7FFF is matched by
// code (first entry with it, 0 when none has it); anything else by name
// without regard to case; no match is 0 ("Escape").
int FindKeyEntry(std::string_view text);

// The first position whose name equals `name` without regard to case.
int FindKeyByName(std::string_view name);

// The 21 assignable inputs of a player; the combos panel has one more key
// drop-down (index kComboKeyIndex) that is no slot.
inline constexpr int kSlotCount = 21;
inline constexpr int kComboKeyIndex = 21;
inline constexpr int kAutoFireFlags = 14;  // btn1..btn13 and "all"
inline constexpr int kAutoFireAllFlag = 13;
inline constexpr int kFirstButtonSlot = 8;  // "btn1"; slot n is button n - 7

struct KeySlotInfo {
  const char* fileKey;  // written before "=" in controller.cfg; also the
                        // drop-down's tooltip, except for the [all]-only slots
  int autoFireFlag;     // index into AutoFire, -1 when the slot has none
  bool allSectionOnly;  // written under [all] from player 1 only
};

const std::array<KeySlotInfo, kSlotCount>& KeySlots();

}  // namespace vorn
