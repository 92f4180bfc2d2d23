#pragma once
// The preferences' INI file judged before the INI reader opens it: whether it
// may be read at all and whether a save may replace it.
#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// True when a save through the INI writer gives every line back: blank
// lines, "[section]" and "key=value" lines, after an optional UTF-8
// byte-order mark. A comment or any other line would be dropped by the next
// save; `other` gets the first such line's number (from 1).
bool IniTextKeptWhole(std::string_view text, std::size_t* other = nullptr);

inline constexpr std::size_t kIniLimit = 16u << 20;

struct IniFileCheck {
  bool read = true;            // false: a FIFO, folder or device (its read would block or fail), unreadable, too large
  bool write = true;           // false: a save would replace it with less, or what it holds is not known
  bool byteOrderMark = false;  // the INI reader calls this a format error, though it reads every key
  std::string problem;         // what a person is told, naming the path; empty: nothing to tell
};
// A missing file may be made and written.
IniFileCheck CheckIniFile(const std::string& path);

}  // namespace vorn
