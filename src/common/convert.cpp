/*
 * Reads numbers and booleans out of text and writes numbers back as plain decimals. ScanNumber
 * does the character work for lenient and strict readers alike: LeadingValue lets it skip blanks
 * and ignores what follows the number, while ToNumber forbids inner blanks and requires the text
 * to end there. ParseScanned turns the gathered characters into a finite double, which the integer
 * readers pass through RoundHalfEven before checking the range. ParseCommandNumber stands apart
 * and works on whole digits only.
 */
#include "common/convert.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vorn {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Scans sign, digits, fraction and exponent from `text` starting at `pos`,
// skipping blanks when `skipBlanks`. Returns the characters of the number
// (without blanks) and leaves `pos` after the last character used.
std::string ScanNumber(std::string_view text, std::size_t& pos, bool skipBlanks) {
  std::string out;
  auto skip = [&] {
    while (skipBlanks && pos < text.size() && IsBlank(text[pos])) ++pos;
  };
  skip();
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) out += text[pos++];
  bool digits = false;
  for (skip(); pos < text.size() && IsDigit(text[pos]); skip()) {
    out += text[pos++];
    digits = true;
  }
  if (pos < text.size() && text[pos] == '.') {
    // A point counts only with a digit on at least one side, so "5." and ".5" are numbers. For a
    // lone "." the position goes back to the point and the result stays empty.
    std::size_t save = pos;
    std::string frac = ".";
    ++pos;
    bool fracDigits = false;
    for (skip(); pos < text.size() && IsDigit(text[pos]); skip()) {
      frac += text[pos++];
      fracDigits = true;
    }
    if (digits || fracDigits) {
      out += frac;
      digits = true;
    } else {
      pos = save;
    }
  }
  if (digits && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E' || text[pos] == 'd' || text[pos] == 'D')) {
    // An exponent letter without digits is given back: "12e+" yields "12" with `pos` on the "e",
    // so ToNumber rejects the text while LeadingValue still gets 12. A "d" is stored as "e", the
    // form strtod reads.
    std::size_t save = pos;
    std::string exp = "e";
    ++pos;
    skip();
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) exp += text[pos++];
    bool expDigits = false;
    for (skip(); pos < text.size() && IsDigit(text[pos]); skip()) {
      exp += text[pos++];
      expDigits = true;
    }
    if (expDigits) out += exp; else pos = save;
  }
  if (!digits) return {};
  return out;
}

double ParseScanned(const std::string& s) {
  double v = std::strtod(s.c_str(), nullptr);
  // strtod returns infinity for a number too large, such as "1e999"; the largest finite double of
  // the same sign replaces it, so callers can round and compare as usual.
  if (!std::isfinite(v)) v = v > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
  return v;
}

}  // namespace

double RoundHalfEven(double value) {
  double r = std::floor(value);
  double diff = value - r;
  // The remainder of a negative odd number is -1, so the test is against 0, not 1: -1.5 has the
  // even floor -2 and stays there, while -2.5 has floor -3 and goes up to -2.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  return r;
}

double LeadingValue(std::string_view text) {
  std::size_t pos = 0;
  std::string s = ScanNumber(text, pos, true);
  return s.empty() ? 0.0 : ParseScanned(s);
}

std::int32_t LeadingNumber(std::string_view text) {
  double v = RoundHalfEven(LeadingValue(text));
  // Clamped before the cast, because converting a double outside the 32-bit range is undefined.
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::string NumericText(std::string_view text) { return FormatNumber(LeadingValue(text)); }

std::optional<double> ToNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  std::string s = ScanNumber(text, pos, false);
  if (s.empty()) return std::nullopt;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos != text.size()) return std::nullopt;
  return ParseScanned(s);
}

std::optional<std::int16_t> ToInteger(std::string_view text) {
  auto v = ToNumber(text);
  if (!v) return std::nullopt;
  double r = RoundHalfEven(*v);
  // The range is checked after rounding: "32767.4" fits as 32767, but "32767.5" becomes 32768 and
  // fails.
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> ToLong(std::string_view text) {
  auto v = ToNumber(text);
  if (!v) return std::nullopt;
  double r = RoundHalfEven(*v);
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

std::optional<bool> ToBoolean(std::string_view text) {
  std::string t = ToLower(Trim(text));
  if (t == "true") return true;
  if (t == "false") return false;
  auto v = ToNumber(text);
  if (!v) return std::nullopt;
  return *v != 0.0;
}

std::string FormatNumber(double value) {
  // Negative zero compares equal too, so "-0" is never written.
  if (value == 0.0) return "0";
  // Fifteen significant digits, then any exponent written out as zeros: the
  // emulator reads plain decimal only ("1e+20" would be 1 to it).
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string text = buf;
  std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  int exponent = std::atoi(text.c_str() + e + 1);
  std::string sign = text[0] == '-' ? "-" : "";
  std::string digits;
  for (char c : text.substr(sign.size(), e - sign.size()))
    if (IsDigit(c)) digits += c;
  // The mantissa has one digit before its point.
  long point = 1L + exponent;
  // 1.5e-07 gives digits "15" and point -6, hence six zeros after "0.": 0.00000015.
  if (point <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  // 1e+20 gives the digit "1" and point 21, so twenty zeros follow.
  if (static_cast<std::size_t>(point) >= digits.size())
    return sign + digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
}

std::string Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return std::string(text.substr(b, e - b));
}

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && ToLower(a) == ToLower(b); }
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view text, std::string_view suffix) {
  // The length test must come first: with a longer suffix the subtraction would wrap and substr
  // would throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::optional<std::uint64_t> ParseCommandNumber(std::string_view text, std::uint64_t max) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests number * 10 + digit against max without overflowing. With max 255, "256" arrives here
    // as 25 and 6; (255 - 6) / 10 is 24, so it fails. The first half keeps max - digit from
    // wrapping.
    if (digit > max || number > (max - digit) / 10) return std::nullopt;
    number = number * 10 + digit;
  }
  return number;
}

}  // namespace vorn
