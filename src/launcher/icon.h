#pragma once
// The launcher's icon as one drawing: the window paints these shapes, and the
// installed scalable icon is written from them, so the two always match.
#include <span>
#include <string>

namespace vorn {

// On a square of 16 units; colours as 0xRRGGBB.
struct IconShape {
  enum Kind { RoundedRect, Rect, Ellipse } kind;
  double x, y, width, height;  // the bounding box
  double radius;               // corners of a RoundedRect
  unsigned rgb;
};
inline constexpr double kIconUnits = 16;

std::span<const IconShape> LauncherIconShapes();

// The same drawing as an SVG document.
std::string LauncherIconSvg();

// The same drawing as a Windows icon file: 32-bit images of 16, 24, 32, 48
// and 64 pixels, edges smoothed, transparent outside the tile.
std::string LauncherIconIco();

}  // namespace vorn
