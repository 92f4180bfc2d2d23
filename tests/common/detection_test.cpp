/*
 * Fills temporary folders with files of chosen lengths, dates and contents, then checks which
 * release and renderer are read from them and how stored settings become typed values. The
 * renderer choice looks at the active plug-in on disk first and falls back to a stored text when
 * the plug-in's length tells nothing. Preferences are read from an in-memory store that the test
 * fills step by step.
 */
#include "common/detection.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "common/preferences.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using test::WriteSized;

// Length 647168 is shared by 1.0 and 1.01, so the date decides: 2004-10-24 07:19:00 is still 1.0,
// one second later is 1.01. A length one byte off (434177) or a missing file gives 0.9.
TEST(Detection, TellsTheReleaseByExactLengthAndDate) {
  struct Case {
    std::uintmax_t length;
    LocalDateTime modified;
    const char* expected;
  } cases[] = {
      {434176, {2003, 1, 1, 0, 0, 0}, "0.5"},
      {434177, {2003, 1, 1, 0, 0, 0}, "0.9"},
      {651264, {2004, 1, 1, 0, 0, 0}, "1.02"},
      {664064, {2005, 1, 1, 0, 0, 0}, "1.1"},
      {647168, {2004, 10, 24, 7, 19, 0}, "1.0"},
      {647168, {2004, 10, 24, 7, 19, 1}, "1.01"},
      {647168, {2004, 10, 23, 23, 0, 0}, "1.0"},
      {647168, {2005, 3, 1, 12, 0, 0}, "1.01"},
      {100, {2005, 3, 1, 12, 0, 0}, "0.9"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteSized(dir / "Vorn.exe", c.length);
    // The date is set after the write, since writing stamps the file with the current time.
    ASSERT_TRUE(SetFileModified(dir / "Vorn.exe", c.modified));
    EXPECT_EQ(DetectVornVersion(dir.App()), c.expected) << c.length;
  }
  TempDir empty;
  EXPECT_EQ(DetectVornVersion(empty.App()), "0.9");
}

// A known plug-in length wins over the stored value, so 204800 gives OGL although "2" means Glide.
// An unknown length such as 12345 falls through to the stored value, which is matched as exact
// text: "01" and " 2" are not read as numbers and end at D3D.
TEST(Detection, RendererChoiceTakesTheActivePluginFirstThenTheStoredValue) {
  struct Case {
    std::uintmax_t activeLength;  // 0: no renderer.vrn
    const char* lastUsed;
    Renderer expected;
  } cases[] = {
      {299008, "1", Renderer::Glide}, {294912, "0", Renderer::Glide}, {204800, "2", Renderer::OGL},
      {0, "1", Renderer::OGL},        {0, "2", Renderer::Glide},      {0, "0", Renderer::D3D},
      {12345, "01", Renderer::D3D},   {0, " 2", Renderer::D3D},       {0, "", Renderer::D3D},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (c.activeLength) WriteSized(dir / "renderer.vrn", c.activeLength);
    EXPECT_EQ(ChooseRenderer(dir.App(), c.lastUsed), c.expected) << c.activeLength << " " << c.lastUsed;
  }
}

TEST(Detection, ActivatingARendererCopiesItsStoredPluginWhenPresent) {
  TempDir dir;
  WriteSized(dir / "renderer.vrn", 204800);
  WriteBytes(dir / "ogl_renderer.vrn", "ogl plug-in");
  EXPECT_FALSE(RendererAvailable(dir.App(), Renderer::Glide));
  EXPECT_TRUE(RendererAvailable(dir.App(), Renderer::OGL));
  EXPECT_FALSE(ActivateRenderer(dir.App(), Renderer::Glide));  // missing: unchanged
  EXPECT_EQ(FileLength(dir / "renderer.vrn").value_or(0), 204800u);
  EXPECT_TRUE(ActivateRenderer(dir.App(), Renderer::OGL));
  EXPECT_EQ(ReadBytes(dir / "renderer.vrn"), "ogl plug-in");
  WriteBytes(dir / "d3d_renderer.vrn", "");  // empty counts as missing
  EXPECT_FALSE(ActivateRenderer(dir.App(), Renderer::D3D));
  EXPECT_EQ(RendererStoreValue(Renderer::Glide), "2");
}

TEST(Preferences, AppPathGetsTheSeparatorAndDefaultsComeFromTheTable) {
  MemorySettingsStore store;
  TempDir program, emu;
  EXPECT_EQ(ReadAppPath(store, program.App()), program.App());
  // An empty stored path counts like an absent one: both fall back to the program's folder.
  store.Set("Settings", "AppPath", "");
  EXPECT_EQ(ReadAppPath(store, program.App()), program.App());
  store.Set("Settings", "AppPath", test::Utf8(emu.path()));
  EXPECT_EQ(ReadAppPath(store, program.App()), emu.App());
  EXPECT_EQ(ReadPrefInteger(store, Pref::GameSetting), 1);
  EXPECT_EQ(ReadPrefLong(store, Pref::ShotInterval), 5000);
  EXPECT_EQ(ReadPrefBoolean(store, Pref::Bezel), false);
  EXPECT_EQ(ReadPrefText(store, Pref::LastUsedVersion), "0.5");
  store.Set("Settings", "LastUsedGame", "3.6");
  EXPECT_EQ(ReadPrefLeadingNumber(store, Pref::LastUsedGame), 4);
  store.Set("Settings", "Bezel", "yes");
  // An unreadable stored value gives no value, not the default of false that an absent one gets
  // above.
  EXPECT_FALSE(ReadPrefBoolean(store, Pref::Bezel).has_value());
}

}  // namespace
}  // namespace vorn
