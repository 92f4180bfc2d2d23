#include "background/bezel.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;
using platform::WindowRect;

TEST(Bezel, HostBoxIsCentredHalvingTowardZeroAndShortOnlyForAFramedWindow) {
  const platform::WindowDecorations framed{true, 4, 19}, bare{false, std::nullopt, std::nullopt};
  struct Case {
    int clientWidth, clientHeight, index;
    platform::WindowDecorations decorations;
    WindowRect box;
  } cases[] = {
      // A window with its own frame (Windows): 8 pixels short.
      {1024, 700, 2, framed, {192, 114, 640, 472}},
      {800, 600, 4, framed, {-112, -80, 1024, 760}},  // larger than the client: negative offsets
      {801, 601, 3, framed, {0, 4, 800, 592}},        // 1/2 and 9/2 drop their fraction
      {799, 591, 3, framed, {0, 0, 800, 592}},        // -1/2 is 0, not -1
      {1023, 767, 4, framed, {0, 3, 1024, 760}},
      // A window that is its drawing area alone (X11): the whole chosen size.
      {1024, 768, 2, bare, {192, 144, 640, 480}},
      {1024, 700, 3, bare, {112, 50, 800, 600}},
      {800, 600, 4, bare, {-112, -84, 1024, 768}},
      {1023, 767, 4, bare, {0, 0, 1024, 768}},  // -1/2 is 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(HostBoxRect(c.clientWidth, c.clientHeight, HostSizeForIndex(c.index), c.decorations), c.box)
        << c.clientWidth << "x" << c.clientHeight << " size " << c.index << " framed " << c.decorations.insideWindow;
}

TEST(Bezel, HostedWindowPushesCaptionAndFrameOutsideTheBox) {
  const auto& vga = HostSizeForIndex(2);
  // Frame 4 and caption 19 (Windows, and Wine): caption and left frame outside.
  EXPECT_EQ(HostedWindowRect(vga, {true, 4, 19}), (WindowRect{-3, -23, 648, 503}));
  // Metrics that cannot be read leave the 23-pixel caption allowance.
  EXPECT_EQ(HostedWindowRect(vga, {true, std::nullopt, std::nullopt}), (WindowRect{1, -23, 640, 503}));
  EXPECT_EQ(HostedWindowRect(vga, {true, 4, std::nullopt}), (WindowRect{-3, -23, 648, 503}));
  // A window that is its drawing area alone (X11) fills the box at the chosen size.
  EXPECT_EQ(HostedWindowRect(HostSizeForIndex(3), {false, std::nullopt, std::nullopt}), (WindowRect{0, 0, 800, 600}));
}

TEST(Bezel, StoredSizeAppliesItsEntryAndAnythingElseIs640x480) {
  for (auto [stored, width] : {std::pair{"3", 800}, {"4", 1024}, {"2", 640}, {"7", 640}, {"abc", 640}, {"", 640}}) {
    MemorySettingsStore store;
    store.Set("BG", "Size", stored);
    EXPECT_EQ(StoredHostSize(store).width, width) << stored;
  }
  MemorySettingsStore store;
  EXPECT_EQ(StoredHostSize(store).index, 2);
  StoreHostSize(store, HostSizeForIndex(4));
  EXPECT_EQ(store.Get("BG", "Size"), "4");
}

TEST(Bezel, EmulatorWindowIsTheWholeSetTitleOrOneBeginningAsRelease09s) {
  MemorySettingsStore store;
  auto beginning = EmulatorWindowTitle(store);
  EXPECT_TRUE(beginning.Matches("VoRn 2002 0.9-beta"));
  EXPECT_TRUE(beginning.Matches("VoRn 2002 0.9-beta (c) the makers"));
  EXPECT_FALSE(beginning.Matches("VoRn 1.02"));
  EXPECT_FALSE(beginning.Matches("VoRn 2002 0.9"));
  EXPECT_FALSE(beginning.Matches("VoRn"));

  store.Set("Settings", "EmulatorTitle", "VoRn 2002 0.9-beta notice");
  auto whole = EmulatorWindowTitle(store);
  EXPECT_TRUE(whole.Matches("VoRn 2002 0.9-beta notice"));
  EXPECT_FALSE(whole.Matches("VoRn 2002 0.9-beta notice and more"));
  EXPECT_FALSE(whole.Matches("VoRn 2002 0.9-beta"));
}

TEST(Bezel, PicturePerGameWithThePreviewAsDefault) {
  MemorySettingsStore store;
  const std::string soul = "20 Soul Edge (JP) Ver. C", other = "21 Other Game";
  EXPECT_EQ(BackgroundPicture(store, soul, "/shots/se.jpg"), "/shots/se.jpg");
  StoreBackgroundPicture(store, soul, "D:\\Art\\frame.jpg");
  EXPECT_EQ(store.Get("BG", soul), "D:\\Art\\frame.jpg");
  EXPECT_EQ(BackgroundPicture(store, soul, "/shots/se.jpg"), "D:\\Art\\frame.jpg");
  EXPECT_EQ(BackgroundPicture(store, other, ""), "");
  // No selected game: no key of its own, nothing written.
  StoreBackgroundPicture(store, "", "/x.jpg");
  EXPECT_FALSE(store.Get("BG", "").has_value());
  EXPECT_EQ(BackgroundPicture(store, "", "/shots/a.jpg"), "/shots/a.jpg");
}

TEST(Bezel, OpenDialogFilterGetsOneClosingBarThenZeros) {
  using namespace std::string_literals;
  struct Case {
    std::string filter, rewritten;
  } cases[] = {
      {kPictureFilter, "Graphic Files (*.jpg;*.gif;*.bmp)\0*.jpg;*.gif;*.bmp\0"s},
      {"A|*.a|", "A\0*.a\0"s},  // already ends in "|": no second one
      {"A|*.a|B|*.b", "A\0*.a\0B\0*.b\0"s},
      {"", "\0"s},
  };
  for (const auto& c : cases) EXPECT_EQ(RewriteOpenDialogFilter(c.filter), c.rewritten) << c.filter;

  auto types = FileTypes(RewriteOpenDialogFilter(kPictureFilter));
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0], (FileType{"Graphic Files (*.jpg;*.gif;*.bmp)", "*.jpg;*.gif;*.bmp"}));
  // The description shown as given; Qt's own patterns follow for the dialog to filter by.
  EXPECT_EQ(NameFilter(types), "Graphic Files (*.jpg;*.gif;*.bmp) (*.jpg *.gif *.bmp)");
  EXPECT_EQ(NameFilter(FileTypes(RewriteOpenDialogFilter("Pictures|*.png;*.bmp|All|*.*|"))),
            "Pictures (*.png *.bmp);;All (*.*)");
  EXPECT_TRUE(FileTypes(RewriteOpenDialogFilter("")).empty());
}
