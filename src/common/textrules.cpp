/*
 * Stateless helpers that take settings text, numbers and UTF-8 apart. Text that fits no rule is
 * reported through nullopt or -1, while DecodeUtf8 falls back to the single byte.
 */
#include "common/textrules.h"

#include <cstdio>

#include "common/convert.h"

namespace vorn {

std::optional<KeyValue> SplitKeyValue(std::string_view line) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  // Only the key is trimmed and lowercased: " Key = a=b" gives "key" and " a=b".
  return KeyValue{ToLower(Trim(line.substr(0, eq))), std::string(line.substr(eq + 1))};
}

std::string Unquote(std::string_view text) {
  // The size test keeps a lone quote from serving as both ends.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return std::string(text);
}

std::optional<bool> SwitchValue(std::int64_t number) {
  if (number != 0 && number != 1) return std::nullopt;
  return number == 1;
}

std::optional<int> WholeInRange(std::string_view text, int low, int high) {
  double whole = RoundHalfEven(LeadingValue(text));
  // Compared while still a double, since casting a value int cannot hold is undefined.
  if (whole < low || whole > high) return std::nullopt;
  return static_cast<int>(whole);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string HexText(unsigned value) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", value);
  return hex;
}

// `pos` must lie inside `text`. It advances on each call, by one byte when the sequence is cut
// short or malformed, so a loop over the text ends.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  // Lead bytes: 110xxxxx, 1110xxxx, 11110xxx; continuation bytes and
  // 0xF8..0xFF lead nothing.
  const int extra = b >= 0xF8 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (extra == 0 || pos + extra >= text.size()) {
    ++pos;
    return b;
  }
  // Keeps the lead byte's payload bits: for C3 A9 the mask is 0x1F, leaving 3, and the loop makes
  // (3 << 6) | 0x29 = 0xE9.
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto n = static_cast<unsigned char>(text[pos + k]);
    if ((n & 0xC0) != 0x80) {
      ++pos;
      return b;
    }
    c = (c << 6) | (n & 0x3F);
  }
  pos += extra + 1;
  return c;
}

// A stray byte 0xE9 that DecodeUtf8 returned as itself is written here as C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  // Latin-1 capitals also sit 32 below their small letters, except that 0xD7 is the multiplication
  // sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

}  // namespace vorn
