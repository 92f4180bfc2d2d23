/*
 * Draws one fixed table of shapes in two output formats, and also hands the table itself out for
 * callers that paint it themselves. The SVG path writes each shape as an element in table order.
 * The icon path samples the same shapes at several sizes, packs each size as a bitmap with a mask,
 * and puts a directory of sizes and offsets in front. Both paths let later shapes cover earlier
 * ones, so they agree on what is on top.
 */
#include "launcher/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

namespace vorn {
namespace {

// A joystick on a dark tile.
constexpr unsigned kTile = 0x202848, kMetal = 0xC8C8D2, kRed = 0xDC2828;
// Order is back to front: the tile must stay first, or it would hide the shapes listed before it.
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

// The buffer holds exactly '#', six digits and the terminator; the mask keeps the value to six
// digits.
std::string Colour(unsigned rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xFFFFFFu);
  return buf;
}

// Left and top edges of the bounding box count as inside, right and bottom ones as outside.
bool Covers(const IconShape& s, double x, double y) {
  if (x < s.x || y < s.y || x >= s.x + s.width || y >= s.y + s.height) return false;
  if (s.kind == IconShape::Rect) return true;
  if (s.kind == IconShape::Ellipse) {
    const double dx = (x - s.x - s.width / 2) / (s.width / 2), dy = (y - s.y - s.height / 2) / (s.height / 2);
    return dx * dx + dy * dy <= 1;
  }
  // A rounded rectangle: outside the corner squares, or within a corner's circle.
  const double cx = std::clamp(x, s.x + s.radius, s.x + s.width - s.radius);
  const double cy = std::clamp(y, s.y + s.radius, s.y + s.height - s.radius);
  // With the tile's radius of 3, the point (0.5, 0.5) clamps to (3, 3); its squared distance 12.5
  // exceeds 9, so it lies outside.
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= s.radius * s.radius;
}

// Bytes go out low first, as the icon format requires, whatever the host's byte order.
void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One image of the icon file: a bitmap header of double height (colour and
// mask), the BGRA rows bottom-up, then the 1-bit mask (1 = transparent).
std::string IconImage(int size) {
  constexpr int kSamples = 4;  // per pixel and axis
  std::string pixels;
  std::vector<bool> clear;
  for (int row = size - 1; row >= 0; --row) {
    for (int column = 0; column < size; ++column) {
      double r = 0, g = 0, b = 0;
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4 by 4 grid within the pixel, scaled from pixels to
          // icon units.
          const double x = (column + (sx + 0.5) / kSamples) * kIconUnits / size;
          const double y = (row + (sy + 0.5) / kSamples) * kIconUnits / size;
          const IconShape* top = nullptr;
          // No early exit: the last shape that covers the sample is the one on top.
          for (const IconShape& s : kShapes)
            if (Covers(s, x, y)) top = &s;
          if (!top) continue;
          ++covered;
          r += (top->rgb >> 16) & 0xFF;
          g += (top->rgb >> 8) & 0xFF;
          b += top->rgb & 0xFF;
        }
      // Averages over covered samples only, so edge pixels keep their full colour and alpha alone
      // carries the coverage; zero coverage must not divide.
      const auto channel = [covered](double sum) {
        return static_cast<char>(covered ? static_cast<int>(std::lround(sum / covered)) : 0);
      };
      pixels += channel(b);
      pixels += channel(g);
      pixels += channel(r);
      pixels += static_cast<char>(std::lround(255.0 * covered / (kSamples * kSamples)));
      // Stored in the same bottom-up order as the pixels, so the mask loop below can run forwards.
      clear.push_back(covered == 0);
    }
  }
  std::string image;
  Put32(image, 40);
  Put32(image, static_cast<std::uint32_t>(size));
  Put32(image, static_cast<std::uint32_t>(size * 2));
  Put16(image, 1);   // planes
  Put16(image, 32);  // bits a pixel
  // Mask rows are padded to 32 bits: 16 pixels take 4 bytes, 48 take 8.
  const int maskRow = (size + 31) / 32 * 4;
  Put32(image, 0);   // no compression
  Put32(image, static_cast<std::uint32_t>(pixels.size() + static_cast<std::size_t>(maskRow * size)));
  for (int i = 0; i < 4; ++i) Put32(image, 0);
  image += pixels;
  for (int row = 0; row < size; ++row) {
    std::string bits(static_cast<std::size_t>(maskRow), '\0');
    for (int column = 0; column < size; ++column)
      if (clear[static_cast<std::size_t>(row * size + column)])
        bits[static_cast<std::size_t>(column / 8)] |= static_cast<char>(0x80 >> (column % 8));
    image += bits;
  }
  return image;
}

}  // namespace

std::span<const IconShape> LauncherIconShapes() { return kShapes; }

std::string LauncherIconIco() {
  constexpr int kSizes[] = {16, 24, 32, 48, 64};
  constexpr std::size_t kCount = std::size(kSizes);
  std::string directory, images;
  Put16(directory, 0);
  Put16(directory, 1);  // an icon
  Put16(directory, kCount);
  // Image data starts after the 6-byte header and one 16-byte entry per size, here at 86.
  std::size_t offset = 6 + 16 * kCount;
  for (int size : kSizes) {
    const std::string image = IconImage(size);
    // Width and height are single bytes, so a size above 255 would not fit as written.
    directory += static_cast<char>(size);
    directory += static_cast<char>(size);
    directory += '\0';  // no palette
    directory += '\0';
    Put16(directory, 1);
    Put16(directory, 32);
    Put32(directory, static_cast<std::uint32_t>(image.size()));
    Put32(directory, static_cast<std::uint32_t>(offset));
    offset += image.size();
    images += image;
  }
  return directory + images;
}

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
