#include "launcher/icon.h"

#include <array>
#include <cstdio>

namespace vorn {
namespace {

// A joystick on a dark tile.
constexpr unsigned kTile = 0x202848, kMetal = 0xC8C8D2, kRed = 0xDC2828;
constexpr std::array<IconShape, 5> kShapes = {{
    {IconShape::RoundedRect, 0, 0, 16, 16, 3, kTile},
    {IconShape::RoundedRect, 2, 10, 12, 4, 1, kMetal},   // base
    {IconShape::Rect, 7.25, 5, 1.5, 5.5, 0, kMetal},     // stick
    {IconShape::Ellipse, 5.5, 2, 5, 5, 0, kRed},         // ball
    {IconShape::Ellipse, 10.5, 11, 2, 2, 0, kRed},       // fire button
}};

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string Colour(unsigned rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xFFFFFFu);
  return buf;
}

}  // namespace

std::span<const IconShape> LauncherIconShapes() { return kShapes; }

std::string LauncherIconSvg() {
  const std::string units = Number(kIconUnits);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + units + "\" height=\"" + units +
                    "\" viewBox=\"0 0 " + units + " " + units + "\">\n";
  for (const IconShape& s : kShapes) {
    const std::string fill = " fill=\"" + Colour(s.rgb) + "\"/>\n";
    if (s.kind == IconShape::Ellipse) {
      svg += "  <ellipse cx=\"" + Number(s.x + s.width / 2) + "\" cy=\"" + Number(s.y + s.height / 2) + "\" rx=\"" +
             Number(s.width / 2) + "\" ry=\"" + Number(s.height / 2) + "\"" + fill;
    } else {
      svg += "  <rect x=\"" + Number(s.x) + "\" y=\"" + Number(s.y) + "\" width=\"" + Number(s.width) + "\" height=\"" +
             Number(s.height) + "\"";
      if (s.kind == IconShape::RoundedRect) svg += " rx=\"" + Number(s.radius) + "\" ry=\"" + Number(s.radius) + "\"";
      svg += fill;
    }
  }
  return svg + "</svg>\n";
}

}  // namespace vorn
