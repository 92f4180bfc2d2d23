// gamelist.txt and the roms-folder line of vorn.cfg: the catalogue never
// holds more than its slots, every list text comes from an entry, and the
// roms folder always ends in the separator.
#include "common/platform/platform.h"
#include "fuzz_check.h"
#include "launcher/catalogue.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto lines = SplitLines(platform::FromCodePage(fuzz::Text(data, size)));
  for (const char* release : {"0.9", "1.1"}) {
    Catalogue catalogue = MakeCatalogue(release, lines);
    FUZZ_CHECK(catalogue.filled >= 0 && catalogue.filled <= kCatalogueSlots, "filled within the slots");
    auto texts = GameListTexts(catalogue, false, "/emu/roms/");
    FUZZ_CHECK(texts.size() == static_cast<std::size_t>(catalogue.filled), "every entry listed without the filter");
    for (std::size_t i = 0; i < texts.size(); ++i) {
      FUZZ_CHECK(texts[i] == ListText(catalogue.entries[i]), "the list text of its entry");
      GameNumber(texts[i]);
    }
    if (!texts.empty() && size > 0) FindByTitleInitial(texts, static_cast<int>(data[0] % texts.size()), data[size - 1]);
  }
  std::string roms = RomsFolderFromLines(lines, "/emu/");
  FUZZ_CHECK(!roms.empty() && roms.back() == platform::Separator(), "the roms folder ends in the separator");
  return 0;
}
