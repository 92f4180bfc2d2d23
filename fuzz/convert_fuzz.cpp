// The conversions of every reader: none fails where it must not, a number
// text is plain decimal and reads back as itself, and the integer readings
// stay in their ranges.
#include <cmath>
#include <cstring>

#include "common/convert.h"
#include "fuzz_check.h"

using namespace vorn;

namespace {

bool PlainDecimal(const std::string& text) {
  return !text.empty() && text.find_first_not_of("-0123456789.") == std::string::npos && text.find('.') == text.rfind('.');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = fuzz::Text(data, size);
  std::string number = NumericText(text);
  FUZZ_CHECK(PlainDecimal(number), "a number text is plain decimal");
  FUZZ_CHECK(NumericText(number) == number, "a number text reads back as itself");
  FUZZ_CHECK(std::isfinite(LeadingValue(text)), "the leading value is finite");
  LeadingNumber(text);
  if (auto v = ToNumber(text)) FUZZ_CHECK(std::isfinite(*v), "a number is finite");
  if (auto v = ToInteger(text)) FUZZ_CHECK(ToLong(text) == std::optional<std::int32_t>(*v), "16 and 32 bits agree");
  ToBoolean(text);
  if (size >= sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    if (std::isfinite(value)) {
      std::string plain = FormatNumber(value);
      FUZZ_CHECK(PlainDecimal(plain), "any finite double is written in plain decimal");
      FUZZ_CHECK(FormatNumber(LeadingValue(plain)) == plain, "a written number reads back as itself");
    }
    RoundHalfEven(value);
  }
  Trim(text);
  FUZZ_CHECK(EqualsNoCase(ToLower(text), ToUpper(text)), "case folding agrees");
  return 0;
}
