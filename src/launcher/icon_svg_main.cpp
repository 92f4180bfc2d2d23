// Build step: writes the installed scalable icon from the launcher's drawing.
#include <cstdio>

#include "launcher/icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.svg\n", argv[0]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  const std::string svg = vorn::LauncherIconSvg();
  const bool ok = std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
