// Build step: writes the installed scalable icon from the launcher's drawing;
// given a name ending in ".ico", the Windows icon (data/vornfe.ico) instead.
#include <cstdio>
#include <string_view>

#include "launcher/icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.svg|OUTPUT.ico\n", argv[0]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  const std::string_view name = argv[1];
  const bool ico = name.size() > 4 && name.substr(name.size() - 4) == ".ico";
  const std::string text = ico ? vorn::LauncherIconIco() : vorn::LauncherIconSvg();
  const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
