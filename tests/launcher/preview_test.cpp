/*
 * Checks which pictures PlanPreview picks for a game, against a temporary folder filled with small
 * files. A test writes its files first, since the plan reads the disk, then passes a catalogue,
 * its version and a list text. The number that starts the text picks the catalogue entry; that
 * entry's base name leads to a single picture and to a sub-folder of slides. The steps around the
 * plan, such as the slide order and the test of a file's first bytes, are also called directly.
 */
#include "launcher/preview.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/platform/platform.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::TempDir;
using test::WriteBytes;

std::string Shot(const TempDir& dir, const std::string& relative) {
  std::string path = dir.App() + "shots" + platform::Separator() + relative;
  // Plans are compared as plain strings, so with a backslash as separator "tgmj/a.jpg" has to
  // become "tgmj\a.jpg" to match.
  for (auto& c : path)
    if (c == '/') c = platform::Separator();
  return path;
}

TEST(Preview, SinglePictureOfTheRomSet) {
  TempDir dir;
  WriteBytes(Shot(dir, "sfexj.jpg"), "jpeg");
  auto plan = PlanPreview(dir.App(), MakeCatalogue("1.02", {}), "1.02", "3 Street Fighter EX (JP 961130)");
  EXPECT_EQ(plan.baseName, "sfexj");
  EXPECT_EQ(plan.picture, Shot(dir, "sfexj.jpg"));
  EXPECT_FALSE(plan.alternative);
  EXPECT_TRUE(plan.slides.empty());
  EXPECT_FALSE(plan.slideshow);
  EXPECT_EQ(WindowHeightTwips(true), 5420);
  EXPECT_EQ(WindowHeightTwips(false), 2180);
}

TEST(Preview, PicturesAreFoundWithoutRegardToCase) {
  TempDir dir;
  WriteBytes(dir / "Shots/KIKAIOH.JPG", "jpeg");
  WriteBytes(dir / "Shots/Kikaioh/One.JPG", "jpeg");
  auto plan = PlanPreview(dir.App(), MakeCatalogue("1.02", {}), "1.02", "20 Kikaioh (JP 980914)");
  // The names found open the files there (on Windows the name may keep the case asked for).
  auto same = [](const std::string& a, const std::string& b) {
    // With an error code, equivalent() returns false for a path that does not exist instead of
    // throwing, so a wrong name fails the expectation and is printed.
    std::error_code ec;
    return std::filesystem::equivalent(test::Native(a), test::Native(b), ec);
  };
  EXPECT_TRUE(same(plan.picture, dir / "Shots/KIKAIOH.JPG")) << plan.picture;
  ASSERT_EQ(plan.slides.size(), 1u);
  EXPECT_TRUE(same(plan.slides[0], dir / "Shots/Kikaioh/One.JPG")) << plan.slides[0];
}

TEST(Preview, GameTwentyOfTheFirstTableLooksForSouledgc) {
  TempDir dir;
  WriteBytes(Shot(dir, "souledge.jpg"), "jpeg");
  WriteBytes(Shot(dir, "souledgc.jpg"), "jpeg");
  WriteBytes(Shot(dir, "kikaioh.jpg"), "jpeg");
  WriteBytes(Shot(dir, "souledge/ver-a.jpg"), "jpeg");
  WriteBytes(Shot(dir, "souledgc/ver-c.jpg"), "jpeg");
  // Game 20 under 0.5, 0.9 and 9.9 keeps souledge.jpg as its picture, gains souledgc.jpg as the
  // alternative and takes its slides from souledgc/ alone. Game 19 has the same picture but no
  // alternative, and its slides come from souledge/.
  struct Case {
    const char* vornVer;
    const char* listText;
    const char* picture;
    const char* alternative;  // null: none
    const char* slide;        // null: none
  } cases[] = {
      {"0.9", "20 Soul Edge (JP) Ver. C", "souledge.jpg", "souledgc.jpg", "souledgc/ver-c.jpg"},
      {"0.5", "20 Soul Edge (JP) Ver. C", "souledge.jpg", "souledgc.jpg", "souledgc/ver-c.jpg"},
      {"9.9", "20 Soul Edge (JP) Ver. C", "souledge.jpg", "souledgc.jpg", "souledgc/ver-c.jpg"},
      {"0.9", "19 Soul Edge (JP) Ver. A", "souledge.jpg", nullptr, "souledge/ver-a.jpg"},
      {"1.02", "20 Kikaioh (JP 980914)", "kikaioh.jpg", nullptr, nullptr},
      {"1.1", "20 Kikaioh (JP 980914)", "kikaioh.jpg", nullptr, nullptr},
      {"1.0", "20 Battle Arena Toshinden 2 (US)", "ts2.jpg", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.vornVer) + " " + c.listText);
    auto plan = PlanPreview(dir.App(), MakeCatalogue(c.vornVer, {}), c.vornVer, c.listText);
    // A plan names where to look, not what was found: ts2.jpg is never written, yet the last case
    // expects its path.
    EXPECT_EQ(plan.picture, Shot(dir, c.picture));
    if (c.alternative) {
      EXPECT_EQ(plan.alternative, Shot(dir, c.alternative));
    } else {
      EXPECT_FALSE(plan.alternative);
    }
    EXPECT_EQ(plan.slides, c.slide ? std::vector<std::string>{Shot(dir, c.slide)} : std::vector<std::string>{});
  }
}

TEST(Preview, SubFolderSlideshowStartsOnItsFirstPictureAndCycles) {
  TempDir dir;
  WriteBytes(Shot(dir, "tgmj.jpg"), "jpeg");  // a single picture too: the folder wins
  // Written out of order to show that slides are sorted by name; the text file must be left out
  // and the upper-case extension accepted.
  for (const char* name : {"b.jpg", "a.jpg", "c.JPG", "notes.txt"}) WriteBytes(Shot(dir, std::string("tgmj/") + name), "x");
  // A directory with a picture's name must not become a slide.
  std::filesystem::create_directories(Shot(dir, "tgmj/folder.jpg"));

  auto plan = PlanPreview(dir.App(), MakeCatalogue("1.1", {}), "1.1", "24 Tetris The Grand Master (JP 980710)");
  const std::vector<std::string> slides = {Shot(dir, "tgmj/a.jpg"), Shot(dir, "tgmj/b.jpg"), Shot(dir, "tgmj/c.JPG")};
  ASSERT_EQ(plan.slides, slides);
  EXPECT_EQ(plan.picture, Shot(dir, "tgmj.jpg"));
  EXPECT_TRUE(plan.slideshow);

  // Picture 1 shows at the selection and again at the first tick.
  std::vector<int> shown = {1};
  int position = 0;
  // Positions count from 1, and 0 means no tick yet. Each result is fed back in: with three
  // slides, 0 gives 1, then 2, 3 and back to 1.
  for (int tick = 0; tick < 4; ++tick) shown.push_back(position = NextSlidePosition(position, plan.slides.size()));
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 2, 3, 1}));
}

TEST(Preview, OnePictureInTheFolderRunsNoSlideshow) {
  TempDir dir;
  WriteBytes(Shot(dir, "sfex/only.jpg"), "jpeg");
  // The "j" rule of the rom filter plays no part in finding pictures.
  auto plan = PlanPreview(dir.App(), MakeCatalogue("1.0", {}), "1.0", "2 Street Fighter EX (JP)");
  EXPECT_EQ(plan.baseName, "sfexj");
  EXPECT_TRUE(plan.slides.empty());
  // Game 2 is sfexj in 1.0 but sfex in 1.01, so only now does the sfex folder match. Its one slide
  // is listed, but a slideshow needs more.
  plan = PlanPreview(dir.App(), MakeCatalogue("1.01", {}), "1.01", "2 Street Fighter EX (US)");
  EXPECT_EQ(plan.slides.size(), 1u);
  EXPECT_FALSE(plan.slideshow);
  EXPECT_EQ(NextSlidePosition(0, 1), 1);
  EXPECT_EQ(NextSlidePosition(1, 1), 1);
}

TEST(Preview, BaseNameIsTheEntryAtTheGameNumberUnchanged) {
  // The added entries follow the 71 built-in ones, at 72, 73 and 74. Position counts, not the
  // number in the text, so "5 Moved" is found at 74. Positions outside the list give an empty
  // name.
  auto catalogue = MakeCatalogue("1.02", {"72 Extra|extra ", "Free Text", "5 Moved|moved"});
  struct Case {
    int number;
    const char* baseName;
  } cases[] = {
      {3, "sfexj"},  {72, "extra "},  // not trimmed
      {73, "Free Text"},              // no bar: the whole entry
      {74, "moved"}, {75, ""},  {0, ""}, {201, ""}, {-4, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PreviewBaseName(catalogue, c.number), c.baseName) << c.number;

  // The list text "5 Moved" names position 5, the built-in game's rom set.
  TempDir dir;
  EXPECT_EQ(PlanPreview(dir.App(), catalogue, "1.02", "5 Moved").baseName, "sfexp");
}

// An empty base name would make the slide folder "shots" itself, and both pictures written here
// would turn into slides.
TEST(Preview, GameWithoutBaseNameDoesNotShowTheWholePicturesFolder) {
  TempDir dir;
  WriteBytes(Shot(dir, "sfexj.jpg"), "jpeg");
  WriteBytes(Shot(dir, "sfex.jpg"), "jpeg");
  auto catalogue = MakeCatalogue("1.02", {"No number here"});
  auto plan = PlanPreview(dir.App(), catalogue, "1.02", "No number here");
  EXPECT_EQ(plan.baseName, "");
  EXPECT_EQ(plan.picture, Shot(dir, ".jpg"));
  EXPECT_TRUE(plan.slides.empty());
  EXPECT_FALSE(plan.slideshow);
}

// What decides the window's first height: the file's first bytes, whatever its name.
TEST(Preview, APictureIsKnownByItsFirstBytes) {
  TempDir dir;
  const struct {
    const char* what;
    // The explicit lengths keep the zero bytes: without its 10, the JPEG text would end after four
    // bytes.
    std::string bytes;
    bool picture;
  } cases[] = {
      {"JPEG", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), true},
      {"PNG named .jpg", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), true},
      {"GIF", "GIF89a\x01\0\x01\0", true},
      {"BMP", "BM6\0\0\0", true},
      {"text", "not a picture", false},
      {"a PNG's first bytes cut short", "\x89PNG", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    const std::string path = dir / (std::string(c.what) + ".jpg");
    WriteBytes(path, c.bytes);
    EXPECT_EQ(StartsAsPicture(path), c.picture) << c.what;
  }
  EXPECT_FALSE(StartsAsPicture(dir / "missing.jpg"));
}

}  // namespace
}  // namespace vorn
