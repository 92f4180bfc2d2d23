// The window's icon, the installed SVG and the Windows icon come from one drawing.
#include "launcher/icon.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QImage>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "common/settings_store.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "launcher/formmain_qt.h"
#include "testutil.h"

namespace vorn {
namespace {

std::string Colour(unsigned rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", rgb);
  return buf;
}

TEST(LauncherIcon, TheWindowPaintsTheShapesTheSvgHolds) {
  MemorySettingsStore store;
  test::FakeDesktop desktop;
  FormMain window(store, "/nowhere/", desktop);
  window.show();  // the icon is drawn once the window is up
  ASSERT_TRUE(test::WaitFor([&] { return !window.windowIcon().isNull(); }));
  const QImage image = window.windowIcon().pixmap(64, 64).toImage();
  ASSERT_FALSE(image.isNull());
  const double scale = image.width() / kIconUnits;
  const std::string svg = LauncherIconSvg();
  for (const IconShape& s : LauncherIconShapes()) {
    // The centre of each shape shows its colour (later shapes lie on earlier ones).
    const double cx = s.x + s.width / 2, cy = s.y + s.height / 2;
    unsigned expected = s.rgb;
    for (const IconShape& over : LauncherIconShapes())
      if (&over > &s && cx > over.x && cx < over.x + over.width && cy > over.y && cy < over.y + over.height)
        expected = over.rgb;
    const QColor got = image.pixelColor(static_cast<int>(cx * scale), static_cast<int>(cy * scale));
    EXPECT_EQ(got.rgb() & 0xFFFFFFu, expected) << "shape at " << s.x << "," << s.y;
    EXPECT_NE(svg.find("fill=\"" + Colour(s.rgb) + "\""), std::string::npos);
  }
  EXPECT_EQ(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"),
            svg.find("<svg"));
}

// The colour a point of the drawing shows: the last shape over it.
std::optional<unsigned> ColourAt(double x, double y) {
  std::optional<unsigned> colour;
  for (const IconShape& s : LauncherIconShapes())
    if (x > s.x && x < s.x + s.width && y > s.y && y < s.y + s.height) colour = s.rgb;
  return colour;
}

TEST(LauncherIcon, TheWindowsIconHoldsTheDrawingAtEachSizeAndIsTheFileTheProgramCarries) {
  const std::string ico = LauncherIconIco();
  // Read back by Qt's own icon reader, one image a size.
  QByteArray bytes(ico.data(), static_cast<qsizetype>(ico.size()));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "ico");
  std::vector<int> sizes;
  for (int i = 0; i < reader.imageCount(); ++i) {
    ASSERT_TRUE(reader.jumpToImage(i));
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull()) << "image " << i;
    ASSERT_EQ(image.width(), image.height());
    sizes.push_back(image.width());
    const double scale = image.width() / kIconUnits;
    // Pixel centres well inside a shape show its colour, opaque; the tile's
    // rounded corners are transparent.
    for (auto [x, y] : {std::pair{8.0, 4.5}, {8.0, 12.0}, {4.0, 12.5}, {1.5, 8.0}}) {
      const QColor got = image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
      const double px = (static_cast<int>(x * scale) + 0.5) / scale, py = (static_cast<int>(y * scale) + 0.5) / scale;
      EXPECT_EQ(got.alpha(), 255) << image.width() << " at " << x << "," << y;
      EXPECT_EQ(got.rgb() & 0xFFFFFFu, ColourAt(px, py).value_or(0)) << image.width() << " at " << x << "," << y;
    }
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << image.width();
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1).alpha(), 0) << image.width();
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64}));
  // The program's resource takes data/vornfe.ico: written by
  // `vornfe_icon_svg data/vornfe.ico` when the drawing changes.
  EXPECT_TRUE(test::ReadBytes(VORNFE_FIXTURES "/../../data/vornfe.ico") == ico)
      << "data/vornfe.ico is not the drawing: write it again with vornfe_icon_svg";
}

}  // namespace
}  // namespace vorn
