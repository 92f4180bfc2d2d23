// renderer.cfg: any bytes read, written and read back give the same file.
#include "fuzz_check.h"
#include "renderer/renderer_settings.h"

using namespace vorn;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::FixTheClock();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CheckRoundTrip<RendererSettings>(
      fuzz::Text(data, size), [] { return RendererSettings{}; }, ReadRendererSettingsLines, RendererSettingsText);
  return 0;
}
