// The window's icon and the installed SVG come from one drawing.
#include "launcher/icon.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <gtest/gtest.h>

#include "common/settings_store.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "launcher/formmain_qt.h"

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

}  // namespace
}  // namespace vorn
