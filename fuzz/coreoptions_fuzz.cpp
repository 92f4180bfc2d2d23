// vorn.cfg: any bytes read, written and read back give the same file.
#include "coreopts/coreoptions.h"
#include "fuzz_check.h"

using namespace vorn;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::FixTheClock();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = fuzz::Text(data, size);
  for (const char* release : {"0.5", "1.1"}) {
    fuzz::CheckRoundTrip<CoreOptions>(
        text, [&] { return StartingCoreOptions("/emu/", release); }, ReadCoreOptionsLines,
        [&](const CoreOptions& o) { return CoreOptionsText(o, release); });
  }
  return 0;
}
