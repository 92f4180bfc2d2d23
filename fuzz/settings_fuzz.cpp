// The settings store's values as the launcher reads them: every key with any
// stored text converts or fails cleanly, and AppPath always ends in the
// separator.
#include "common/platform/platform.h"
#include "fuzz_check.h"
#include "common/preferences.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string value = fuzz::Text(data, size);
  MemorySettingsStore store;
  for (int p = 0; p <= static_cast<int>(Pref::BackgroundSize); ++p) WritePref(store, static_cast<Pref>(p), value);
  for (int p = 0; p <= static_cast<int>(Pref::BackgroundSize); ++p) {
    auto pref = static_cast<Pref>(p);
    FUZZ_CHECK(ReadPrefText(store, pref) == value, "a stored text reads back unchanged");
    auto small = ReadPrefInteger(store, pref);
    auto large = ReadPrefLong(store, pref);
    if (small) FUZZ_CHECK(large && *large == *small, "a 16-bit reading is also the 32-bit one");
    ReadPrefNumber(store, pref);
    ReadPrefBoolean(store, pref);
    ReadPrefLeadingNumber(store, pref);
  }
  std::string app = ReadAppPath(store, "/prog/");
  FUZZ_CHECK(!app.empty() && app.back() == platform::Separator(), "AppPath ends in the separator");
  return 0;
}
