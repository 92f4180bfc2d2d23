#pragma once
// The small text rules that several readers share: one function each, so the
// files read alike wherever the same rule applies.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// A "key=value" line split at its first "=": the key with blanks (not tabs)
// removed at both ends and lower-cased, the value exactly as it follows the
// "=". nullopt when the line holds no "=".
struct KeyValue {
  std::string key;
  std::string value;
};
std::optional<KeyValue> SplitKeyValue(std::string_view line);

// `text` without one pair of enclosing double quotes; unchanged when it is
// shorter than two characters or does not both begin and end with one.
std::string Unquote(std::string_view text);

// A check box's stored value: 0 is off, 1 is on, anything else is no value.
std::optional<bool> SwitchValue(std::int64_t number);

// The leading number of `text` (see LeadingValue) rounded half to even, when
// it lies within [low, high]: the rule for a tick or a list index.
std::optional<int> WholeInRange(std::string_view text, int low, int high);

// The value of one hexadecimal digit in either case; -1 for any other character.
int HexDigitValue(char c);
// A number in upper-case hexadecimal without leading zeros ("0" for 0).
std::string HexText(unsigned value);

// Decodes the UTF-8 sequence at byte `pos` and moves `pos` past it. A byte
// that starts no complete sequence stands for itself (its value as a code
// point) and moves `pos` by one, so malformed text still reads and compares.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
// Appends the UTF-8 form of `c`.
void AppendUtf8(std::string& out, char32_t c);
// Lower case for ASCII and Latin-1 letters, the letters of the single-byte
// code page; any other character is returned as it is.
char32_t FoldCase(char32_t c);

}  // namespace vorn
