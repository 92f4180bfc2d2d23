/*
 * Turns a window size into integer rectangles, then answers which list slot a point hits and how
 * large the menu and message boxes are. LayOutArcade fills the layout first; the member functions
 * only read it, so a new size needs a new layout.
 */
#include "arcade/layout.h"

#include <algorithm>

namespace vorn {

ArcadeLayout LayOutArcade(int width, int height) {
  ArcadeLayout l;
  l.screenWidth = width;
  l.screenHeight = height;
  // At least 1 on any height, so SlotAt never divides by a zero rowHeight.
  const int u = std::max(height, 100) / 100;
  l.unit = u;
  l.rowHeight = 8 * u;
  const int margin = 4 * u;
  // On a squarer screen the list gets more of the width: its titles need it
  // more than the picture, which is held by the width there anyway.
  const int split = width * (width * 2 >= height * 3 ? 56 : 48) / 100;

  const int columnWidth = split - margin;
  int w = columnWidth, h = w * 3 / 4;
  const int maxHeight = height * 58 / 100;
  // Height rules when the full column width is too tall: 1920x1080 gives 1035x776, cut to 834x626.
  if (h > maxHeight) {
    h = maxHeight;
    w = h * 4 / 3;
  }
  l.picture = {margin + (columnWidth - w) / 2, margin, w, h};
  l.pictureColumn = {0, margin, split, height - margin - 7 * u};
  l.caption = {l.picture.x, l.picture.Bottom(), l.picture.width, l.pictureColumn.Bottom() - l.picture.Bottom()};

  const int left = split + margin;
  l.list = {left, margin, width - left - margin, height - 2 * margin - 8 * u};
  l.listArea = {l.list.x, 0, l.list.width, l.list.Bottom()};
  l.rows = std::max(1, l.list.height / std::max(l.rowHeight, 1));
  // An even count is at least 2, so one row remains; 1280x720 fits 10 and shows 9.
  if (l.rows % 2 == 0) --l.rows;
  l.hint = {0, height - 7 * u, width, 7 * u};
  return l;
}

ScreenRect ArcadeLayout::Row(int slot) const {
  const int top = list.y + (list.height - rows * rowHeight) / 2;
  return {list.x, top + slot * rowHeight, list.width, rowHeight};
}

int ArcadeLayout::SlotAt(int px, int py) const {
  const int top = list.y + (list.height - rows * rowHeight) / 2;
  // Division truncates toward zero, so a point just above top would otherwise land in slot 0.
  if (px < list.x || px >= list.Right() || py < top) return -1;
  const int slot = (py - top) / rowHeight;
  return slot < rows ? slot : -1;
}

ScreenRect ArcadeLayout::Menu(int menuRows) const {
  const int w = std::min(screenWidth * 60 / 100, 90 * unit);
  const int h = (menuRows + 1) * rowHeight + 6 * unit;
  return {(screenWidth - w) / 2, (screenHeight - h) / 2, w, h};
}

ScreenRect ArcadeLayout::Message(int lines, int lineHeight) const {
  // As tall as the text needs, up to most of the screen; longer text scrolls.
  const int w = screenWidth * 76 / 100;
  // The inner max keeps the upper bound from dropping below the lower, which std::clamp forbids.
  const int h = std::clamp(lines * lineHeight + 25 * unit, 35 * unit, std::max(35 * unit, screenHeight * 80 / 100));
  return {(screenWidth - w) / 2, (screenHeight - h) / 2, w, h};
}

int ArcadeLayout::MessageTextWidth() const { return screenWidth * 76 / 100 - 10 * unit; }

int ArcadeLayout::MessageVisible(int lines, int lineHeight) const {
  // Removes the 25 units Message added around the text; a partly fitting line is not counted.
  return std::max(1, (Message(lines, lineHeight).height - 25 * unit) / std::max(lineHeight, 1));
}

}  // namespace vorn
