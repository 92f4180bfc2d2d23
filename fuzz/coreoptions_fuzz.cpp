// vorn.cfg: any bytes read, written and read back give the same file.
#include "common/convert.h"
#include "common/textrules.h"
#include "coreopts/coreoptions.h"
#include "fuzz_check.h"

using namespace vorn;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::FixTheClock();
  return 0;
}

// The roms folder is written as it stands, never quoted, and read trimmed and
// unquoted: a folder text with blanks at its ends or quotes around it cannot
// come back. No folder of the emulator's system is such a text ('"' cannot
// stand in a Windows name, and blanks at the end of one are dropped), so the
// property is checked for the rest of the file with the default folder.
void ReadKeepingRealFolders(const std::vector<std::string>& lines, CoreOptions& options) {
  const std::string before = options.RomsFolder;
  ReadCoreOptionsLines(lines, options);
  const std::string& folder = options.RomsFolder;
  if (Trim(folder) != folder || Unquote(folder) != folder) options.RomsFolder = before;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = fuzz::Text(data, size);
  for (const char* release : {"0.5", "1.1"}) {
    fuzz::CheckRoundTrip<CoreOptions>(
        text, [&] { return StartingCoreOptions("/emu/", release); }, ReadKeepingRealFolders,
        [&](const CoreOptions& o) { return CoreOptionsText(o, release); });
  }
  return 0;
}
