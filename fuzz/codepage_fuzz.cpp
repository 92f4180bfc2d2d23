// The single-byte text files: every byte string survives a read into UTF-8
// and a write back, any UTF-8 (valid or not) can be written, and lines split
// and joined again give the same lines.
#include "common/platform/platform.h"
#include "fuzz_check.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = fuzz::Text(data, size);
  std::string utf8 = platform::FromCodePage(bytes);
  FUZZ_CHECK(platform::ToCodePage(utf8) == bytes, "bytes read as text are written back unchanged");
  std::string written = platform::ToCodePage(bytes);  // the input taken as UTF-8
  FUZZ_CHECK(written.size() <= bytes.size(), "one byte at most per character");
  auto lines = SplitLines(utf8);
  std::string joined = JoinLinesCrLf(lines);
  FUZZ_CHECK(SplitLines(joined) == lines, "lines joined with CR LF split into the same lines");
  return 0;
}
