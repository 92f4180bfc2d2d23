/*
 * Runs LayOutArcade at window sizes from 320x240 to 3840x2160 and checks the rectangles it
 * returns. The first test compares some sizes with exact numbers and holds all of them to the same
 * rules about overlap, screen edges and shape. The second takes a layout's rows and checks that
 * Row and SlotAt undo each other, so a point in a drawn row maps back to that row's slot.
 */
#include "arcade/layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace vorn {
namespace {

::testing::AssertionResult Inside(const ScreenRect& inner, const ScreenRect& outer) {
  // Shared edges count as inside, so a part may end exactly where the screen does, as the hint
  // line must.
  if (inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() && inner.Bottom() <= outer.Bottom())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "{" << inner.x << "," << inner.y << "," << inner.width << "," << inner.height
                                       << "} not inside {" << outer.x << "," << outer.y << "," << outer.width << ","
                                       << outer.height << "}";
}

TEST(ArcadeLayout, ScreenSizesPlaceEveryPartApartAndOnScreen) {
  struct Case {
    int width, height;
    ScreenRect picture, list;  // zero-sized: only the rules below are checked
    int rows;
  } cases[] = {
      {1920, 1080, {140, 40, 834, 626}, {1115, 40, 765, 920}, 11},
      {3840, 2160, {282, 84, 1669, 1252}, {2234, 84, 1522, 1824}, 9},
      {1280, 1024, {40, 40, 574, 430}, {654, 40, 586, 864}, 9},   // squarer: the list gets more width
      {1080, 1920, {76, 76, 442, 331}, {594, 76, 410, 1616}, 9},  // portrait cabinet
      {3440, 1440, {}, {}, 0},
      {800, 600, {}, {}, 0},
      {640, 480, {}, {}, 0},
      {320, 240, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    const ArcadeLayout l = LayOutArcade(c.width, c.height);
    // The row count is the switch: a case with 0 rows skips the exact numbers, whatever its
    // rectangles hold.
    if (c.rows) {
      EXPECT_EQ(l.picture, c.picture);
      EXPECT_EQ(l.list, c.list);
      EXPECT_EQ(l.rows, c.rows);
    }
    const ScreenRect screen{0, 0, c.width, c.height};
    EXPECT_TRUE(Inside(l.picture, l.pictureColumn));
    EXPECT_TRUE(Inside(l.list, screen));
    EXPECT_TRUE(Inside(l.hint, screen));
    EXPECT_EQ(l.hint.Bottom(), c.height);
    // The caption runs from the picture's foot to above the hint line.
    EXPECT_EQ(l.caption.y, l.picture.Bottom());
    EXPECT_EQ(l.caption.x, l.picture.x);
    EXPECT_LE(l.caption.Bottom(), l.hint.y);
    EXPECT_GT(l.caption.height, 0);
    // The picture's column and the list never overlap; the list ends above the hint.
    EXPECT_LT(l.pictureColumn.Right(), l.list.x);
    EXPECT_LE(l.list.Bottom(), l.hint.y);
    // Whole pixels rarely give an exact 4:3, hence the slack: 834x626 gives 2502 against 2504, a
    // difference of 2.
    EXPECT_LE(std::abs(l.picture.width * 3 - l.picture.height * 4), 4) << "4:3 box";
    // An odd count leaves one middle row for the selection: with 11 rows it is slot 5, with five
    // on either side.
    EXPECT_EQ(l.rows % 2, 1);
    EXPECT_LE(l.rows * l.rowHeight, l.list.height);
    // The area reaches up to the screen's top edge although the list starts lower, at y 40 for
    // 1920x1080; both end at the same bottom.
    EXPECT_EQ(l.listArea.y, 0);
    EXPECT_EQ(l.listArea.Bottom(), l.list.Bottom());
    EXPECT_TRUE(Inside(l.Menu(8), screen));
    EXPECT_TRUE(Inside(l.Message(500, 3 * l.unit), screen)) << "a long message is held to the screen";
    EXPECT_GE(l.MessageVisible(500, 3 * l.unit), 1);
  }
}

TEST(ArcadeLayout, RowsAndPointsMeetBothWays) {
  for (const auto& [w, h] : {std::pair{1920, 1080}, {3840, 2160}, {1280, 1024}}) {
    const ArcadeLayout l = LayOutArcade(w, h);
    for (int slot = 0; slot < l.rows; ++slot) {
      const ScreenRect r = l.Row(slot);
      EXPECT_TRUE(Inside(r, l.list)) << slot;
      EXPECT_EQ(l.SlotAt(r.x, r.y), slot);
      // Right() and Bottom() lie one past the last pixel, so the far corner still in the row is
      // one less each way.
      EXPECT_EQ(l.SlotAt(r.Right() - 1, r.Bottom() - 1), slot);
    }
    const ScreenRect first = l.Row(0), last = l.Row(l.rows - 1);
    EXPECT_EQ(l.SlotAt(first.x, first.y - 1), -1) << "above the rows";
    EXPECT_EQ(l.SlotAt(last.x, last.Bottom()), -1) << "below the rows";
    EXPECT_EQ(l.SlotAt(l.list.x - 1, first.y), -1) << "left of the list";
    EXPECT_EQ(l.SlotAt(l.list.Right(), first.y), -1) << "right of the list";
    // The middle row, where the selection is, is centred in the list.
    const ScreenRect mid = l.Row(l.rows / 2);
    // Halving whole numbers drops fractions, so the two centres may differ by a pixel.
    EXPECT_LE(std::abs((mid.y + mid.height / 2) - (l.list.y + l.list.height / 2)), 1);
  }
}

}  // namespace
}  // namespace vorn
