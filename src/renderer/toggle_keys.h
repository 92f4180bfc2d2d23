#pragma once
// The keys the Glide renderer can use to switch a feature while a game runs:
// Windows virtual-key codes with the names the key lists show.
#include <array>
#include <cstddef>

namespace vorn {

struct ToggleKey {
  const char* name;
  int code;
};

// All 97 choices in ascending order of code, "none" (code 0) first.
extern const std::array<ToggleKey, 97> ToggleKeyNames;

// Index of the first entry whose code is `code`; 0 ("none") when no entry has it.
std::size_t FindToggleKeyIndex(int code);

// The code that is saved for `code`: itself when the list holds it, else 0,
// since a key list cannot show it and falls back to "none".
int NormalizeToggleKey(int code);

}  // namespace vorn
