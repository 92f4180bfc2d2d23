#pragma once
// Where arcade mode puts things on a screen of a given size, without Qt:
// the picture with its caption under it on the left, the list on the right,
// the hint line along the bottom. Every size is in units of one hundredth
// of the screen's height, so the screen reads the same from the sofa at
// any resolution.
namespace vorn {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  int Right() const { return x + width; }    // one past the last column
  int Bottom() const { return y + height; }  // one past the last row
  bool Contains(int px, int py) const { return px >= x && px < Right() && py >= y && py < Bottom(); }
  bool operator==(const ScreenRect&) const = default;
};

struct ArcadeLayout {
  int unit = 1;
  int rowHeight = 8;
  int rows = 1;  // list rows on show: odd, so the selection sits in the middle
  ScreenRect picture;        // the picture box, 4:3
  ScreenRect pictureColumn;  // the picture and the caption under it
  ScreenRect caption;        // under the picture, down to the hint line
  ScreenRect list;           // the rows
  ScreenRect listArea;       // the rows with their heading above them
  ScreenRect hint;           // the reminder of the buttons

  // The list's slot `slot` (0 at the top).
  ScreenRect Row(int slot) const;
  // The slot under a point, or -1.
  int SlotAt(int x, int y) const;
  // The in-mode menu's box for `rows` rows under its heading.
  ScreenRect Menu(int rows) const;
  // A message's box for `lines` lines of `lineHeight`, and how many of
  // them show at once in it (the rest scroll).
  ScreenRect Message(int lines, int lineHeight) const;
  int MessageTextWidth() const;
  int MessageVisible(int lines, int lineHeight) const;

  int screenWidth = 0, screenHeight = 0;
};

ArcadeLayout LayOutArcade(int width, int height);

}  // namespace vorn
