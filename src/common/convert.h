#pragma once
// The conversions every reader of the launcher's preferences and of the
// emulator's files applies. None throws: a failing conversion is std::nullopt.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2).
double RoundHalfEven(double value);

// The value of the leading decimal number of a text: blanks, tabs and line
// feeds are skipped wherever they stand, reading stops at the first character
// that cannot continue the number, no number at all gives 0. Never fails.
double LeadingValue(std::string_view text);

// LeadingValue rounded half to even and clamped to the 32-bit range.
std::int32_t LeadingNumber(std::string_view text);

// LeadingValue as its plain decimal text ("08192" -> "8192", "abc" -> "0").
std::string NumericText(std::string_view text);

// The whole text (blanks around it allowed) read as a number; fails otherwise.
std::optional<double> ToNumber(std::string_view text);
// ToNumber rounded half to even into 16 / 32 bits; out of range fails.
std::optional<std::int16_t> ToInteger(std::string_view text);
std::optional<std::int32_t> ToLong(std::string_view text);
// "True"/"False" in any case, or a number where non-zero is true.
std::optional<bool> ToBoolean(std::string_view text);

// The command line's one rule for a number: whole decimal digits, "0" or
// without a leading zero, no sign, blank, point or exponent ("3", not "03",
// "+3", "-3", "3.0", "1e1" or " 3"), at most `max`.
std::optional<std::uint64_t> ParseCommandNumber(std::string_view text, std::uint64_t max);

// Plain decimal text of a number: whole numbers without a fraction.
std::string FormatNumber(double value);

std::string Trim(std::string_view text);  // spaces at both ends; tabs stay
std::string ToLower(std::string_view text);        // ASCII letters only
std::string ToUpper(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);

}  // namespace vorn
