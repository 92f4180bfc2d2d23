#include "common/settings_qt.h"

#include <gtest/gtest.h>

#include "common/qtext_qt.h"
#include "testutil.h"

namespace vorn {
namespace {

TEST(QtSettingsStore, RoundTripsThroughAnIniFileWithSectionsAsGroups) {
  test::TempDir dir;
  std::string ini = dir / "VornFE.ini";
  {
    QtSettingsStore store(Q(ini));
    EXPECT_FALSE(store.Get("Settings", "LastUsedGame").has_value());
    EXPECT_EQ(store.Read("Settings", "LastUsedGame", "0"), "0");
    EXPECT_TRUE(store.Set("Settings", "LastUsedGame", "12"));
    EXPECT_TRUE(store.Set("BG", "20 Soul Edge (JP) Ver. C", "/pics/a, b.jpg"));
    EXPECT_TRUE(store.Set("BG", "40 Xevious 3D/G (JP) Ver. A", "x.jpg"));
    EXPECT_TRUE(store.Set("BG", "a\\b 100%", "y.jpg"));
  }
  QtSettingsStore again(Q(ini));
  EXPECT_EQ(again.Get("Settings", "LastUsedGame"), "12");
  EXPECT_EQ(again.Get("BG", "20 Soul Edge (JP) Ver. C"), "/pics/a, b.jpg");
  EXPECT_EQ(again.Get("BG", "40 Xevious 3D/G (JP) Ver. A"), "x.jpg");
  EXPECT_EQ(again.Get("BG", "a\\b 100%"), "y.jpg");
  EXPECT_FALSE(again.Get("BG", "40 Xevious 3D").has_value());
  std::string text = test::ReadBytes(ini);
  EXPECT_NE(text.find("[Settings]"), std::string::npos);
  EXPECT_NE(text.find("[BG]"), std::string::npos);
}

TEST(QtSettingsStore, JoinsAHandEditedValueHoldingACommaBackIntoOneText) {
  test::TempDir dir;
  test::WriteBytes(dir / "VornFE.ini", "[Settings]\nAppPath=/home/u/emu,old\n");
  QtSettingsStore store(Q(dir / "VornFE.ini"));
  EXPECT_EQ(store.Get("Settings", "AppPath"), "/home/u/emu,old");
}

}  // namespace
}  // namespace vorn
