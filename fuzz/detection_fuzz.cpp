// Detection by file length and date, and the date conversions under it: any
// moment converts to wall-clock time and back without overflow, and any
// wall-clock fields convert or fail cleanly.
#include <cstring>

#include "common/platform/platform.h"
#include "fuzz_check.h"
#include "common/detection.h"

using namespace vorn;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::FixTheClock();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t length = 0;
  std::int64_t moment = 0;
  int fields[6] = {};
  if (size < sizeof length + sizeof moment) return 0;
  std::memcpy(&length, data, sizeof length);
  std::memcpy(&moment, data + sizeof length, sizeof moment);
  std::memcpy(fields, data + 16, std::min(sizeof fields, size - 16));

  auto local = platform::ToLocalTime(static_cast<std::time_t>(moment));
  std::string release = VersionFromFile(length, local);
  FUZZ_CHECK(!release.empty(), "a release for every length and date");
  RecognizeRendererLength(length);
  if (local) {
    FUZZ_CHECK(FromLocalTime(*local) == std::optional<std::time_t>(moment), "a moment's wall-clock time names it");
    GeneralDateText(*local);
  }
  LocalDateTime any{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
  FromLocalTime(any);
  GeneralDateText(any);
  return 0;
}
