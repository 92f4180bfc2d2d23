/*
 * Holds one constant table of key names and codes and two lookups over it: a code is turned into a
 * table index by a linear scan, and that index back into a code the table is sure to contain.
 */
#include "renderer/toggle_keys.h"

namespace vorn {

// The position of an entry is the index FindToggleKeyIndex returns, so "none" must stay first. The
// size is fixed: an added key needs a larger count here and in the header, while a count left too
// large would end the table in entries with a null name and code 0.
const std::array<ToggleKey, 97> ToggleKeyNames = {{
    {"none", 0},
    {"BackSpace ", 8},  // the trailing blank is part of the name the lists show
    {"Tab", 9},
    {"Clear", 12},
    {"Return", 13},
    {"Shift", 16},
    {"Control", 17},
    {"Menu", 18},
    {"Pause", 19},
    {"Capital", 20},
    {"Escape", 27},
    {"SpaceBar", 32},
    {"PageUp", 33},
    {"PageDown", 34},
    {"End", 35},
    {"Home", 36},
    {"LeftArrow", 37},
    {"UpArrow", 38},
    {"RightArrow", 39},
    {"DownArrow", 40},
    {"Select", 41},
    {"Print", 42},
    {"Execute", 43},
    {"PrintScreen", 44},
    {"Insert", 45},
    {"Delete", 46},
    {"Help", 47},
    {"0", 48}, {"1", 49}, {"2", 50}, {"3", 51}, {"4", 52},
    {"5", 53}, {"6", 54}, {"7", 55}, {"8", 56}, {"9", 57},
    {"A", 65}, {"B", 66}, {"C", 67}, {"D", 68}, {"E", 69}, {"F", 70}, {"G", 71},
    {"H", 72}, {"I", 73}, {"J", 74}, {"K", 75}, {"L", 76}, {"M", 77}, {"N", 78},
    {"O", 79}, {"P", 80}, {"Q", 81}, {"R", 82}, {"S", 83}, {"T", 84}, {"U", 85},
    {"V", 86}, {"W", 87}, {"X", 88},
    {"y", 89},  // lower case, as the lists have always shown it
    {"Z", 90},
    {"LeftWin", 91},
    {"RightWin", 92},
    {"AppsWin", 93},
    {"Sleep", 95},
    {"NUMPAD0", 96}, {"NUMPAD1", 97}, {"NUMPAD2", 98}, {"NUMPAD3", 99}, {"NUMPAD4", 100},
    {"NUMPAD5", 101}, {"NUMPAD6", 102}, {"NUMPAD7", 103}, {"NUMPAD8", 104}, {"NUMPAD9", 105},
    {"NP_MULTIPLY", 106},
    {"NP_ADD", 107},
    {"NP_SEPARATOR", 108},
    {"NP_SUBTRACT", 109},
    {"NP_DECIMAL", 110},
    {"NP_DIVIDE", 111},
    {"F1", 112}, {"F2", 113}, {"F3", 114}, {"F4", 115}, {"F5", 116}, {"F6", 117},
    {"F7", 118}, {"F8", 119}, {"F9", 120}, {"F10", 121}, {"F11", 122}, {"F12", 123},
    {"NumLock", 144},
    {"ScrollLock", 145},
}};

// Codes have gaps, so index and code differ: 65 ("A") is found at index 37.
std::size_t FindToggleKeyIndex(int code) {
  for (std::size_t i = 0; i < ToggleKeyNames.size(); ++i)
    if (ToggleKeyNames[i].code == code) return i;
  // A miss gives the same result as code 0, so callers can't tell them apart.
  return 0;
}

// The index is in range for any input, negative codes included, so it needs no check. For example,
// 94 has no entry, gives index 0 and comes back as 0.
int NormalizeToggleKey(int code) { return ToggleKeyNames[FindToggleKeyIndex(code)].code; }

}  // namespace vorn
