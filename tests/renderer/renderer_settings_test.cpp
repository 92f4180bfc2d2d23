/*
 * Checks how the renderer settings are written as text, read back from lines and reset. The reader
 * changes a record in place, so fields without a line keep what the record held. Optional settings
 * pair a value with a switch: an off switch leaves the line out on writing, and a line turns the
 * switch on when read. Whole-text comparisons pin the clock to kStamp, because the header carries
 * date and time, while Body cuts the header off for tests that look at the lines alone.
 */
#include "renderer/renderer_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/branding.h"
#include "common/textfile.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::ScopedClock;
using test::TempDir;


// An afternoon time with one-digit parts, so the header shows both the 12-hour form and the
// padding: 14:5:9 becomes 2:05:09 PM.
constexpr LocalDateTime kStamp{2026, 12, 15, 14, 5, 9};

// One line with no blank line after it, which is why Body removes just the first. The time is
// spelled out and has to follow any change to kStamp.
std::string Header() {
  return std::string(";Created with ") + brand::kHeaderCredit + brand::kAppTitle + " 12/15/2026 2:05:09 PM\r\n";
}

// The file a save of the starting values writes.
const char kDefaultBody[] =
    "XSize = 640\r\n"
    "YSize = 480\r\n"
    "FullScreen = 0\r\n"
    "ColorDepth = 32\r\n"
    "ScanLines = 0\r\n"
    "Blending = 0\r\n"
    "Dithering = 0\r\n"
    "ShowFPS = 1\r\n"
    "FrameLimitation = 1\r\n"
    "FrameSkipping = 0\r\n"
    "FramerateDetection = 1\r\n"
    "Filtering = 0\r\n"
    "TextureCaching = 0\r\n"
    "TextureType = 3\r\n"
    "TurnDisplay = 0\r\n";

// Starting values with every switch off, so a case shows which switch its line turns on.
RendererSettings SwitchesOff() {
  RendererSettings s;
  s.WindowSizeOn = s.ScanLinesOn = s.FramerateManualOn = s.TextureTypeOn = s.TextureCachingOn = s.FilteringOn = false;
  return s;
}

RendererSettings Read(const std::vector<std::string>& lines, RendererSettings s = SwitchesOff()) {
  ReadRendererSettingsLines(lines, s);
  return s;
}

// Lines of the text without the header, for failure messages and line checks.
std::vector<std::string> Body(const RendererSettings& s) {
  auto lines = SplitLines(RendererSettingsText(s));
  // Without the header the result does not depend on the clock, so callers need no ScopedClock.
  // The text must begin with a header line, since erasing from an empty vector is undefined.
  lines.erase(lines.begin());
  return lines;
}

// A missing line can mean a switch that is off or a text that is empty, so the six switches follow
// as digits.
std::string Show(const RendererSettings& s) {
  std::string out;
  for (const auto& l : Body(s)) out += l + " | ";
  return out + "on:" + std::to_string(s.WindowSizeOn) + std::to_string(s.ScanLinesOn) +
         std::to_string(s.FramerateManualOn) + std::to_string(s.TextureTypeOn) + std::to_string(s.TextureCachingOn) +
         std::to_string(s.FilteringOn);
}

TEST(RendererSettingsFile, StartingValuesWriteTheKnownFile) {
  ScopedClock clock(kStamp);
  // The starting record writes 15 lines: FramerateManual is switched off, and EnableKeys has no
  // line at its starting value of 1.
  EXPECT_EQ(RendererSettingsText(RendererSettings{}), Header() + kDefaultBody);

  TempDir dir;
  EXPECT_EQ(SaveRendererSettings({dir.App(), false, ""}, RendererSettings{}), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(dir / "renderer.cfg"), Header() + kDefaultBody);
}

// Each value differs from its starting one, so a field the writer ignored would show up. The two
// lines the default file lacks also appear: FramerateManual before Filtering, and EnableKeys at
// the end.
TEST(RendererSettingsFile, EveryOptionalLineAndNonDefaultValueIsWrittenInOrder) {
  ScopedClock clock(kStamp);
  RendererSettings s;
  s.XSize = "1024";
  s.YSize = "768";
  s.FullScreen = 1;
  s.ColorDepth = 16;
  s.ScanLines = 2;
  s.Blending = -1;
  s.Dithering = 2;
  s.ShowFPS = 0;
  s.FrameLimitation = 0;
  s.FrameSkipping = 1;
  s.FramerateDetection = 0;
  s.FramerateManualOn = true;
  s.FramerateManual = "0060";  // number texts go out as held
  s.Filtering = 3;
  s.TextureCaching = 2;
  s.TextureType = 0;
  s.TurnDisplay = 2;
  s.EnableKeys = 0;
  EXPECT_EQ(RendererSettingsText(s), Header() +
                                         "XSize = 1024\r\nYSize = 768\r\nFullScreen = 1\r\nColorDepth = 16\r\n"
                                         "ScanLines = 2\r\nBlending = -1\r\nDithering = 2\r\nShowFPS = 0\r\n"
                                         "FrameLimitation = 0\r\nFrameSkipping = 1\r\nFramerateDetection = 0\r\n"
                                         "FramerateManual = 0060\r\nFiltering = 3\r\nTextureCaching = 2\r\n"
                                         "TextureType = 0\r\nTurnDisplay = 2\r\nEnableKeys = 0\r\n");
}

// The expected lines are the default ones with some removed or swapped. Width and height stand or
// fall together: if either text is empty, neither line is written. Cases with both lists empty
// must give exactly the default lines, so an extra line is caught too.
TEST(RendererSettingsFile, OptionalLinesFollowTheirConditions) {
  struct Case {
    const char* what;
    std::function<void(RendererSettings&)> change;
    std::vector<std::string> gone;      // lines of the default file no longer written
    std::vector<std::string> replaced;  // {old, new}: a default line written differently
  } cases[] = {
      {"window size off", [](auto& s) { s.WindowSizeOn = false; }, {"XSize = 640", "YSize = 480"}, {}},
      {"width empty", [](auto& s) { s.XSize.clear(); }, {"XSize = 640", "YSize = 480"}, {}},
      {"height empty", [](auto& s) { s.YSize.clear(); }, {"XSize = 640", "YSize = 480"}, {}},
      {"scan lines off", [](auto& s) { s.ScanLinesOn = false; }, {"ScanLines = 0"}, {}},
      {"filtering off", [](auto& s) { s.FilteringOn = false; }, {"Filtering = 0"}, {}},
      {"caching off", [](auto& s) { s.TextureCachingOn = false; }, {"TextureCaching = 0"}, {}},
      {"texture type off", [](auto& s) { s.TextureTypeOn = false; }, {"TextureType = 3"}, {}},
      {"frame rate on but empty", [](auto& s) { s.FramerateManualOn = true; s.FramerateManual.clear(); }, {}, {}},
      {"greyed keys write nothing", [](auto& s) { s.EnableKeys = 2; }, {}, {}},
      {"a depth other than 16 is 32", [](auto& s) { s.ColorDepth = 24; }, {}, {}},
      {"16 colours", [](auto& s) { s.ColorDepth = 16; }, {}, {"ColorDepth = 32", "ColorDepth = 16"}},
  };
  const std::vector<std::string> defaults = Body(RendererSettings{});
  for (const auto& c : cases) {
    RendererSettings s;
    c.change(s);
    std::vector<std::string> expected;
    for (const auto& l : defaults) {
      // Compares whole lines, so an entry in gone needs the writer's exact spelling and blanks; a
      // misspelt one stays in the expected list and fails the case.
      if (std::find(c.gone.begin(), c.gone.end(), l) != c.gone.end()) continue;
      // The empty check has to come first: all cases but the last have no pair, and replaced[0]
      // would read past the end.
      expected.push_back(!c.replaced.empty() && l == c.replaced[0] ? c.replaced[1] : l);
    }
    EXPECT_EQ(Body(s), expected) << c.what;
  }
}

// Whole records are compared, so a case proves both what its lines change and that nothing else
// moves. An empty change stands for lines that must leave the record alone.
TEST(RendererSettingsReader, AppliesEachLineAsItsKeySays) {
  // Ticks are rounded before they are checked, so 2.5 becomes 2 and is accepted while 3 is
  // refused. Colour depth is not rounded: 16.4 is not exactly 16 and gives 32.
  struct Case {
    // Read in order into one record. ColorDepth starts at 32, so some cases read 16 first; ending
    // at 32 then proves that 24 is turned into 32 and not just ignored.
    std::vector<std::string> lines;
    // Number texts are given as they look after conversion: 0600 becomes 600 and 7.50 becomes 7.5.
    // A text without a number, such as "wide", becomes 0, but a refused number such as 1e400 keeps
    // the old text, as the 75 case shows.
    std::function<void(RendererSettings&)> expect;  // applied to SwitchesOff()
  } cases[] = {
      // Key matching: case and blanks around the key do not matter, tabs do.
      {{"  showFPS=0"}, [](auto& s) { s.ShowFPS = 0; }},
      {{"SHOWFPS   =   0   "}, [](auto& s) { s.ShowFPS = 0; }},
      {{"ShowFPS\t= 0"}, [](auto&) {}},
      {{"\tShowFPS = 0"}, [](auto&) {}},
      {{"ShowFPS 0", "Show FPS = 0", "Unknown = 1", "= 0", ";Created with x 1/1/2026"}, [](auto&) {}},
      {{"ShowFPS = 0 = 1"}, [](auto& s) { s.ShowFPS = 0; }},
      // Values: blanks and tabs inside the number are ignored, no number is 0.
      {{"FullScreen = \t1"}, [](auto& s) { s.FullScreen = 1; }},
      {{"FrameLimitation = zero"}, [](auto& s) { s.FrameLimitation = 0; }},
      {{"Dithering = 1xyz"}, [](auto& s) { s.Dithering = 1; }},
      // Ticks: rounded half to even, 0..2, anything else leaves the field.
      {{"ShowFPS = 2"}, [](auto& s) { s.ShowFPS = 2; }},
      {{"FrameSkipping = 1.5"}, [](auto& s) { s.FrameSkipping = 2; }},
      {{"FramerateDetection = 0.5"}, [](auto& s) { s.FramerateDetection = 0; }},
      {{"ShowFPS = 2.5"}, [](auto& s) { s.ShowFPS = 2; }},
      {{"ShowFPS = 3"}, [](auto&) {}},
      {{"ShowFPS = -1"}, [](auto&) {}},
      {{"ShowFPS = 1e300"}, [](auto&) {}},
      {{"EnableKeys = 0"}, [](auto& s) { s.EnableKeys = 0; }},
      {{"EnableKeys = 0", "EnableKeys = 1"}, [](auto& s) { s.EnableKeys = 1; }},
      // Colour depth: exactly 16 or else 32.
      {{"ColorDepth = 16"}, [](auto& s) { s.ColorDepth = 16; }},
      {{"ColorDepth = 16", "ColorDepth = 24"}, [](auto& s) { s.ColorDepth = 32; }},
      {{"ColorDepth = 16", "ColorDepth = 16.4"}, [](auto& s) { s.ColorDepth = 32; }},
      {{"ColorDepth = 1 6"}, [](auto& s) { s.ColorDepth = 16; }},
      // Optional settings turn their switch on, even with an unusable value.
      {{"ScanLines = 7"}, [](auto& s) { s.ScanLinesOn = true; }},
      {{"ScanLines = 2"}, [](auto& s) { s.ScanLinesOn = true; s.ScanLines = 2; }},
      {{"TextureType = -1"}, [](auto& s) { s.TextureTypeOn = true; s.TextureType = -1; }},
      {{"TextureType = -2"}, [](auto& s) { s.TextureTypeOn = true; }},
      {{"Filtering = 3"}, [](auto& s) { s.FilteringOn = true; s.Filtering = 3; }},
      {{"TextureCaching = 3"}, [](auto& s) { s.TextureCachingOn = true; }},
      {{"Blending = -1"}, [](auto& s) { s.Blending = -1; }},
      {{"TurnDisplay = 2"}, [](auto& s) { s.TurnDisplay = 2; }},
      // Number texts are held as plain decimal text.
      {{"XSize = 800"}, [](auto& s) { s.WindowSizeOn = true; s.XSize = "800"; }},
      {{"YSize = 0600"}, [](auto& s) { s.WindowSizeOn = true; s.YSize = "600"; }},
      {{"XSize = 1 024", "YSize = 7.50"}, [](auto& s) { s.WindowSizeOn = true; s.XSize = "1024"; s.YSize = "7.5"; }},
      {{"XSize = wide"}, [](auto& s) { s.WindowSizeOn = true; s.XSize = "0"; }},
      {{"FramerateManual = 1e2"}, [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "100"; }},
      {{"FramerateManual = -60"}, [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "-60"; }},
      // A number no number box holds leaves its text; the switch still goes on.
      {{"XSize = -2147483648", "YSize = 0.25"},
       [](auto& s) { s.WindowSizeOn = true; s.XSize = "-2147483648"; s.YSize = "0.25"; }},
      {{"YSize = 1e400"}, [](auto& s) { s.WindowSizeOn = true; }},
      {{"XSize = 123456789012"}, [](auto& s) { s.WindowSizeOn = true; }},
      {{"XSize = 1" + std::string(308, '0')}, [](auto& s) { s.WindowSizeOn = true; }},
      {{"YSize = " + std::string(2'000'000, '7')}, [](auto& s) { s.WindowSizeOn = true; }},
      {{"FramerateManual = 1e-300"}, [](auto& s) { s.FramerateManualOn = true; }},
      {{"FramerateManual = 75", "FramerateManual = 1e400"}, [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "75"; }},
      // The later line wins.
      {{"Filtering = 1", "Filtering = 2", "XSize = 320", "XSize = 400"},
       [](auto& s) { s.FilteringOn = s.WindowSizeOn = true; s.Filtering = 2; s.XSize = "400"; }},
  };
  for (const auto& c : cases) {
    RendererSettings expected = SwitchesOff();
    c.expect(expected);
    RendererSettings got = Read(c.lines);
    // Cut to 40 characters because one case has a line with two million digits.
    EXPECT_EQ(got, expected) << c.lines.front().substr(0, 40);
  }
}

// Tests both sides of each limit: for Blending, with 3 entries, the values are -2, -1, 2 and 3,
// and they must be written as 0, -1, 2 and 0. Looking in the written text lets one loop serve six
// fields by key name.
TEST(RendererSettingsReader, EachListIndexAcceptsMinusOneToItsLastEntry) {
  struct Case {
    const char* key;
    RendererList list;
    int size;
    int start;
  } cases[] = {
      {"ScanLines", RendererList::ScanLines, 3, 0},        {"TextureType", RendererList::TextureType, 4, 3},
      {"TextureCaching", RendererList::TextureCaching, 3, 0}, {"Filtering", RendererList::Filtering, 4, 0},
      {"Blending", RendererList::Blending, 3, 0},          {"TurnDisplay", RendererList::TurnDisplay, 3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RendererListEntries(c.list).size(), static_cast<std::size_t>(c.size)) << c.key;
    const int last = c.size - 1;
    for (int value : {-2, -1, last, last + 1}) {
      // Fresh for each value, since a refused number would otherwise show the one accepted before
      // it.
      RendererSettings s;
      ReadRendererSettingsLines({std::string(c.key) + " = " + std::to_string(value)}, s);
      const int expected = value >= -1 && value <= last ? value : c.start;
      // The line breaks on both sides make this match a whole line, so a value cannot match the
      // start of a longer one. The header guarantees the break before the first setting.
      const std::string line = "\r\n" + std::string(c.key) + " = " + std::to_string(expected) + "\r\n";
      EXPECT_NE(RendererSettingsText(s).find(line), std::string::npos) << c.key << " " << value;
    }
  }
  EXPECT_STREQ(RendererListEntries(RendererList::TextureType)[3], "8bit");
  EXPECT_STREQ(RendererListEntries(RendererList::ScanLines)[0], "none");
}

// Compares the whole list at once, so count, order and both halves are checked. The blanks around
// the x must not end up in either number.
TEST(RendererSettingsFile, WindowSizePresetsGiveWidthAndHeight) {
  std::vector<std::pair<std::string, std::string>> sizes;
  for (const char* p : WindowSizePresets()) sizes.push_back(WindowSizePresetSize(p));
  EXPECT_EQ(sizes, (std::vector<std::pair<std::string, std::string>>{
                       {"320", "240"}, {"512", "384"}, {"640", "480"}, {"800", "600"}, {"1024", "768"}, {"1280", "1024"}}));
  EXPECT_STREQ(WindowSizePresets()[2], "640 x 480");
}

// The number texts used here are already in the reader's plain form. One like 0060 would be
// written as held but come back as 60, and the records would differ.
TEST(RendererSettingsFile, SavedSettingsReadBackAndSwitchedOffLinesComeBackOn) {
  RendererSettings s;
  s.XSize = "800";
  s.YSize = "600";
  s.ColorDepth = 16;
  s.ShowFPS = 2;
  s.Blending = -1;
  s.TextureType = -1;
  s.FramerateManualOn = true;
  s.FramerateManual = "75";
  s.EnableKeys = 0;
  EXPECT_EQ(Read(SplitLines(RendererSettingsText(s)), RendererSettings{}), s);

  // Greyed keys write no line, so they read back as on.
  RendererSettings grey;
  grey.EnableKeys = 2;
  EXPECT_EQ(Read(SplitLines(RendererSettingsText(grey)), RendererSettings{}).EnableKeys, 1);

  // A switch that was off when saved is on again after reading: only a line can say anything.
  RendererSettings off;
  // FramerateManualOn is not listed: it starts off, so it would come back off and not on.
  off.ScanLinesOn = off.WindowSizeOn = off.TextureTypeOn = off.TextureCachingOn = off.FilteringOn = false;
  EXPECT_EQ(Read(SplitLines(RendererSettingsText(off)), RendererSettings{}), RendererSettings{});

  // A width without a height keeps the starting height and writes both.
  RendererSettings wide = Read({"XSize = 800"}, RendererSettings{});
  EXPECT_EQ(wide.YSize, "480");
  EXPECT_EQ(Body(wide)[0], "XSize = 800");
  EXPECT_EQ(Body(wide)[1], "YSize = 480");
}

}  // namespace

// Failure messages show the record as its file and switches, not as bytes.
static void PrintTo(const RendererSettings& s, std::ostream* os) { *os << Show(s); }

}  // namespace vorn

namespace vorn {
namespace {

// Whatever the dialog showed, the reset ends in the same state: the starting
// values with "Frame Rate:" ticked and its box back to "100". "Scan Lines:",
// unticked by the reset's second step, comes back on by its list choice even
// when "none" was chosen already.
TEST(RendererSettingsReset, EndsInTheStartingValuesWithTheFrameRateSwitchOn) {
  RendererSettings expected;
  // The one difference from the starting values. The text 100 is already the starting one, though
  // the default file has no line for it while the switch is off.
  expected.FramerateManualOn = true;

  // Each field is moved away from the value the reset must give, so one that the reset forgot
  // would fail the comparison.
  RendererSettings odd;
  odd.FramerateDetection = odd.ShowFPS = odd.FrameLimitation = odd.EnableKeys = 0;
  odd.FullScreen = odd.Dithering = odd.FrameSkipping = 2;
  odd.WindowSizeOn = odd.ScanLinesOn = odd.FramerateManualOn = odd.TextureTypeOn = odd.TextureCachingOn =
      odd.FilteringOn = false;
  odd.XSize = "";
  odd.YSize = "12345";
  odd.FramerateManual = "";
  odd.ScanLines = 2;
  odd.TextureType = -1;
  odd.TextureCaching = 1;
  odd.Filtering = 3;
  odd.Blending = -1;
  odd.TurnDisplay = 2;
  odd.ColorDepth = 16;

  RendererSettings noneChosen = odd;
  noneChosen.ScanLines = 0;
  // The last input is the expected result itself, so a second reset must change nothing.
  for (const RendererSettings& shown : {odd, noneChosen, RendererSettings{}, expected}) {
    EXPECT_EQ(ResetRendererSettings(shown), expected) << Show(shown);
  }
}

}  // namespace
}  // namespace vorn
