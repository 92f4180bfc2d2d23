// controller.cfg in both forms (plain list and sections with [combos]): any
// bytes read, written and read back give the same file, for either shown
// player and with or without the [General] block.
#include "controller/controller_settings.h"
#include "fuzz_check.h"

using namespace vorn;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::FixTheClock();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the writer's options; the rest is the file.
  const int shown = data[0] & 1;
  const std::optional<LocalDateTime> plugin =
      data[0] & 2 ? std::optional<LocalDateTime>() : (data[0] & 4 ? LocalDateTime{2003, 3, 1} : LocalDateTime{2002, 1, 1});
  auto fresh = [] { return ControllerSettings{}; };
  auto write = [&](const ControllerSettings& s) { return ControllerSettingsText(s, "/emu/", plugin, shown); };
  // A plain list written with the [General] block comes back in the sectioned
  // form (its "output = " line is a key line), so the first save may change
  // the form; from the second on, a save must give the same file.
  ControllerSettings first = fresh();
  ReadControllerLines(SplitLines(fuzz::Text(data + 1, size - 1)), first);
  fuzz::CheckRoundTrip<ControllerSettings>(write(first), fresh, ReadControllerLines, write);
  return 0;
}
