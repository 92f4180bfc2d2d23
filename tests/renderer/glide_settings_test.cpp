/*
 * Checks the text a settings record is written as, the record that lines of text are read into,
 * and the reset. Read applies lines to a given record, so what no line mentions keeps its old
 * value, and the round trip feeds the writer's text back through it. Tests that compare the whole
 * text pin the clock to kStamp, since the header carries the date. Records are compared as a
 * whole, which also catches a field that changed when it should not have.
 */
#include "renderer/glide_settings.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/branding.h"
#include "common/textfile.h"
#include "renderer/toggle_keys.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::ScopedClock;
using test::TempDir;

constexpr LocalDateTime kStamp{2026, 12, 15, 0, 0, 0};  // midnight: the date alone

// Two lines, the second one blank, so the settings begin at the third. The date is spelled out and
// must be changed together with kStamp.
std::string Header() {
  return std::string("; WinVoRn Glide Renderer settings - Created with ") + brand::kHeaderCredit + brand::kAppTitle +
         " 12/15/2026\r\n\r\n";
}

// The number of TABs is part of what is checked; it varies from one to three with the key.
// OffScreenDrawing has no line because its switch starts off.
const char kDefaultBody[] =
    "Resolution\t\t= 12\r\n"
    "Filtering\t\t= 2\r\n"
    "ShowFPS\t\t\t= 1\r\n"
    "FrameLimitation\t\t= 1\r\n"
    "FrameSkipping\t\t= 0\r\n"
    "FramerateDetection\t= 1\r\n"
    "FramerateManual\t\t= 100\r\n"
    "Key_Filtering\t\t= 0x0\r\n"
    "Key_ShowFPS\t\t= 0x0\r\n"
    "Key_FrameLimitation\t= 0x0\r\n"
    "Key_FrameSkipping\t= 0x0\r\n"
    "Key_FramerateDetection\t= 0x0\r\n";

GlideSettings SwitchesOff() {
  GlideSettings s;
  s.ResolutionOn = s.FilteringOn = s.FramerateManualOn = false;
  return s;
}

GlideSettings Read(const std::vector<std::string>& lines, GlideSettings s = SwitchesOff()) {
  ReadGlideSettingsLines(lines, s);
  return s;
}

// A field whose switch is off has no line, so the switches are added as digits, with the shown
// flag that has no line at all. PrintTo passes this text to GoogleTest.
std::string Show(const GlideSettings& s) {
  std::string out;
  auto lines = SplitLines(GlideSettingsText(s));
  for (std::size_t i = 2; i < lines.size(); ++i) out += lines[i] + " | ";  // past the header
  return out + "on:" + std::to_string(s.ResolutionOn) + std::to_string(s.FilteringOn) +
         std::to_string(s.FramerateManualOn) + std::to_string(s.OffScreenDrawingOn) +
         " shown:" + std::to_string(s.OffScreenDrawingShown);
}

TEST(GlideSettingsFile, StartingValuesWriteTheKnownFile) {
  ScopedClock clock(kStamp);
  EXPECT_EQ(GlideSettingsText(GlideSettings{}), Header() + kDefaultBody);

  TempDir dir;
  EXPECT_EQ(SaveGlideSettings({dir.App(), false, ""}, GlideSettings{}), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(dir / "glide_renderer.cfg"), Header() + kDefaultBody);
}

TEST(GlideSettingsFile, OptionalLinesAndKeyCodesInUpperCaseHex) {
  ScopedClock clock(kStamp);
  GlideSettings s;
  s.ResolutionOn = false;
  s.Filtering = -1;
  s.ShowFPS = 2;
  s.FrameSkipping = 1;
  s.FrameLimitation = 0;
  s.FramerateDetection = 0;
  // Written as held, leading zero included. The reader would turn the same line into 60, so this
  // text would not survive a round trip.
  s.FramerateManual = "060";
  s.OffScreenDrawingOn = true;
  s.OffScreenDrawing = 3;
  // Codes go out without padding and with capital letters: 8 gives 0x8, and 123 = 7 * 16 + 11
  // gives 0x7B.
  s.Key_Filtering = 112;        // F1
  s.Key_ShowFPS = 65;           // A
  s.Key_FrameLimitation = 8;    // "BackSpace "
  s.Key_FrameSkipping = 123;    // F12
  s.Key_FramerateDetection = 145;
  EXPECT_EQ(GlideSettingsText(s), Header() +
                                      "Filtering\t\t= -1\r\n"
                                      "ShowFPS\t\t\t= 2\r\n"
                                      "FrameLimitation\t\t= 0\r\n"
                                      "FrameSkipping\t\t= 1\r\n"
                                      "FramerateDetection\t= 0\r\n"
                                      "FramerateManual\t\t= 060\r\n"
                                      "OffScreenDrawing\t= 3\r\n"
                                      "Key_Filtering\t\t= 0x70\r\n"
                                      "Key_ShowFPS\t\t= 0x41\r\n"
                                      "Key_FrameLimitation\t= 0x8\r\n"
                                      "Key_FrameSkipping\t= 0x7B\r\n"
                                      "Key_FramerateDetection\t= 0x91\r\n");

  // Filtering off and an empty frame rate drop their lines too.
  s.FilteringOn = false;
  s.FramerateManual.clear();
  const std::string text = GlideSettingsText(s);
  // The line break in front matters: a plain search for Filtering would also hit Key_Filtering,
  // whose line stays.
  EXPECT_EQ(text.find("\nFiltering"), std::string::npos);
  EXPECT_EQ(text.find("FramerateManual"), std::string::npos);
  EXPECT_NE(text.find("\r\nKey_Filtering\t\t= 0x70\r\n"), std::string::npos);
}

// An empty change means the lines must leave the record as it was. For settings with a switch, an
// unusable value still turns the switch on: Resolution = 24 lies past the last index, 23, so the
// old index stays while ResolutionOn becomes true.
TEST(GlideSettingsReader, AppliesEachLineAsItsKeySays) {
  // How a key code is cut: in "Key_ShowFPS = 0x123" the five characters after the = are a blank
  // and 0x12. Trimming leaves 0x12, and dropping two characters leaves 12, hexadecimal for 18. The
  // two are dropped whatever they are, so 122 comes out as 2.
  struct Case {
    // Applied in order to one record. Key codes start at 0, so the cases with a bad code set 0x41
    // first; ending at 0 then proves that the bad line resets the key and is not just skipped.
    std::vector<std::string> lines;
    std::function<void(GlideSettings&)> expect;  // applied to SwitchesOff()
  } cases[] = {
      // Keys: blanks, then the TABs at the end, are removed; a blank before the TABs stays.
      {{"ShowFPS\t\t\t= 0"}, [](auto& s) { s.ShowFPS = 0; }},
      {{"  showfps  = 0"}, [](auto& s) { s.ShowFPS = 0; }},
      {{"ShowFPS \t= 0"}, [](auto&) {}},
      {{"\tShowFPS = 0"}, [](auto&) {}},
      {{"ShowFPS 0", "Unknown = 1", "Key_Unknown = 0x41", "; WinVoRn Glide Renderer settings - x", ""}, [](auto&) {}},
      // Values: read as a number, rounded half to even, then checked against the field.
      {{"FrameSkipping = 1.5"}, [](auto& s) { s.FrameSkipping = 2; }},
      {{"FrameLimitation = 0.5"}, [](auto& s) { s.FrameLimitation = 0; }},
      {{"FramerateDetection = 3"}, [](auto&) {}},
      {{"ShowFPS = 40000"}, [](auto&) {}},
      {{"Resolution = 30"}, [](auto& s) { s.ResolutionOn = true; }},
      {{"resolution = 23"}, [](auto& s) { s.ResolutionOn = true; s.Resolution = 23; }},
      {{"Resolution = 24"}, [](auto& s) { s.ResolutionOn = true; }},
      {{"Resolution = -1"}, [](auto& s) { s.ResolutionOn = true; s.Resolution = -1; }},
      {{"Resolution = -2"}, [](auto& s) { s.ResolutionOn = true; }},
      {{"Filtering\t\t= 0"}, [](auto& s) { s.FilteringOn = true; s.Filtering = 0; }},
      {{"Filtering = 3"}, [](auto& s) { s.FilteringOn = true; }},
      // The off-screen line also shows its controls, whatever its value.
      {{"OffScreenDrawing\t= 3"},
       [](auto& s) { s.OffScreenDrawingOn = s.OffScreenDrawingShown = true; s.OffScreenDrawing = 3; }},
      {{"OffScreenDrawing = 4"},
       [](auto& s) { s.OffScreenDrawingOn = s.OffScreenDrawingShown = true; s.OffScreenDrawing = 4; }},
      {{"OffScreenDrawing = 5"}, [](auto& s) { s.OffScreenDrawingOn = s.OffScreenDrawingShown = true; }},
      // The frame rate is held as the rounded number's text; a number beyond
      // 16 bits is unusable and leaves it.
      {{"FramerateManual\t\t= 60"}, [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "60"; }},
      {{"FramerateManual = 0059.5"}, [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "60"; }},
      {{"FramerateManual = x"}, [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "0"; }},
      {{"FramerateManual = 32767"}, [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "32767"; }},
      {{"FramerateManual = -32768"}, [](auto& s) { s.FramerateManualOn = true; s.FramerateManual = "-32768"; }},
      {{"FramerateManual = 32768"}, [](auto& s) { s.FramerateManualOn = true; }},
      {{"FramerateManual = -1e9"}, [](auto& s) { s.FramerateManualOn = true; }},
      // Key codes: five characters after "=", trimmed, "0x" dropped, hexadecimal.
      {{"Key_ShowFPS = 0x7A"}, [](auto& s) { s.Key_ShowFPS = 122; }},
      {{"KEY_SHOWFPS\t\t= 0x7a"}, [](auto& s) { s.Key_ShowFPS = 122; }},
      {{"Key_FrameSkipping\t= 0x7B"}, [](auto& s) { s.Key_FrameSkipping = 123; }},
      {{"Key_Filtering=0x59"}, [](auto& s) { s.Key_Filtering = 89; }},
      {{"Key_FrameLimitation = 0x8 "}, [](auto& s) { s.Key_FrameLimitation = 8; }},
      {{"Key_ShowFPS\t= 122"}, [](auto& s) { s.Key_ShowFPS = 2; }},         // "12" dropped
      {{"Key_ShowFPS = 0x123"}, [](auto& s) { s.Key_ShowFPS = 0x12; }},     // only five characters
      {{"Key_ShowFPS =  0x7A"}, [](auto& s) { s.Key_ShowFPS = 7; }},        // the fifth is "7"
      {{"Key_ShowFPS = 0x5E"}, [](auto& s) { s.Key_ShowFPS = 94; }},        // kept as read
      {{"Key_ShowFPS = 0x41", "Key_ShowFPS = 0x"}, [](auto&) {}},           // too short: 0
      {{"Key_ShowFPS = 0x41", "Key_ShowFPS = 0xG1"}, [](auto&) {}},         // not hex: 0
      {{"Key_ShowFPS = 0x41", "Key_ShowFPS = 0x-1"}, [](auto&) {}},
      {{"Key_ShowFPS = 0x41", "Key_ShowFPS =\t0x41"}, [](auto&) {}},        // a tab is not trimmed
      {{"Key_ShowFPS = 0x41", "Key_ShowFPS ="}, [](auto&) {}},
      {{"Key_FramerateDetection\t= 0x91", "Key_ShowFPS = 0x41"},
       [](auto& s) { s.Key_FramerateDetection = 145; s.Key_ShowFPS = 65; }},
  };
  for (const auto& c : cases) {
    GlideSettings expected = SwitchesOff();
    c.expect(expected);
    GlideSettings got = Read(c.lines);
    // The last line names the case, since in the bad-code cases the first one only prepares the
    // record.
    EXPECT_EQ(got, expected) << c.lines.back();
  }
}

// The file holds indexes and not names, so moving an entry would change what saved files mean. The
// counts match the reader's limits: 24 resolutions allow up to 23, and 5 off-screen modes up to 4.
TEST(GlideSettingsFile, ListsHoldTheEntriesTheIndexesCount) {
  EXPECT_EQ(GlideResolutionNames().size(), 24u);
  EXPECT_STREQ(GlideResolutionNames()[0], "320x200");
  EXPECT_STREQ(GlideResolutionNames()[10], "856x480");
  EXPECT_STREQ(GlideResolutionNames()[12], "1024x768");
  EXPECT_STREQ(GlideResolutionNames()[23], "2048x2048");
  EXPECT_EQ(GlideFilteringNames().size(), 3u);
  EXPECT_STREQ(GlideFilteringNames()[2], "Bilinear filtering, not sprites");
  EXPECT_EQ(OffScreenDrawingNames().size(), 5u);
  EXPECT_STREQ(OffScreenDrawingNames()[3], "Extra+FBR");
}

TEST(GlideSettingsFile, SavedSettingsReadBackAndUnlistedKeysAreSavedAsNone) {
  GlideSettings s;
  s.Resolution = 0;
  s.Filtering = -1;
  s.ShowFPS = 2;
  s.FramerateManual = "75";
  s.OffScreenDrawingOn = true;
  s.OffScreenDrawing = 4;
  // The five codes set here are ones the key list names; the writer would save others as 0x0 and
  // the comparison would fail.
  s.Key_Filtering = 8;
  s.Key_ShowFPS = 89;
  s.Key_FrameSkipping = 123;
  s.Key_FrameLimitation = 145;
  s.Key_FramerateDetection = 48;
  GlideSettings back = Read(SplitLines(GlideSettingsText(s)), GlideSettings{});
  EXPECT_TRUE(back.OffScreenDrawingShown);
  // Reading the off-screen line sets this flag, but the flag itself is not saved, so it is cleared
  // before the records can match.
  back.OffScreenDrawingShown = false;
  EXPECT_EQ(back, s);

  // Switches saved off come back on; no off-screen line keeps its controls hidden.
  GlideSettings off;
  // An absent line tells the reader nothing, so the switches stay as they were in the record it
  // reads into.
  off.ResolutionOn = off.FilteringOn = off.FramerateManualOn = false;
  EXPECT_EQ(Read(SplitLines(GlideSettingsText(off)), GlideSettings{}), GlideSettings{});

  // Codes without a name are read, shown as "none" and saved as 0x0.
  ScopedClock clock(kStamp);
  // The third code is read as 2, not 122, because its first two characters are dropped. The clock
  // is pinned above since the whole text is compared below.
  GlideSettings odd = Read({"Key_ShowFPS = 0x5E", "Key_Filtering = 0x3A", "Key_FrameSkipping\t= 122"}, GlideSettings{});
  for (int* key : {&odd.Key_ShowFPS, &odd.Key_Filtering, &odd.Key_FrameSkipping}) {
    EXPECT_EQ(FindToggleKeyIndex(*key), 0u);
    *key = NormalizeToggleKey(*key);
  }
  EXPECT_EQ(GlideSettingsText(odd), Header() + kDefaultBody);

  // The writer keeps only what the list names: 0x888 written whole would read
  // back as 0x88 (five characters after "=") and change on every save.
  GlideSettings wide;
  // Not normalised first, unlike the codes above, so the writer has to replace it itself.
  wide.Key_FrameLimitation = 0x888;
  EXPECT_EQ(GlideSettingsText(wide), Header() + kDefaultBody);
}

}  // namespace

// Failure messages show the record as its file and switches, not as bytes.
static void PrintTo(const GlideSettings& s, std::ostream* os) { *os << Show(s); }

}  // namespace vorn

namespace vorn {
namespace {

TEST(GlideSettingsReset, TicksTheSevenBoxesAndKeepsFilteringOffScreenAndKeys) {
  GlideSettings shown;
  shown.ResolutionOn = shown.FilteringOn = shown.FramerateManualOn = false;
  shown.ShowFPS = shown.FrameLimitation = shown.FramerateDetection = 0;
  shown.FrameSkipping = 2;
  shown.Resolution = 23;
  shown.FramerateManual = "";
  shown.Filtering = 0;
  shown.OffScreenDrawingOn = true;
  shown.OffScreenDrawing = 3;
  shown.OffScreenDrawingShown = true;
  shown.Key_Filtering = 8;
  shown.Key_ShowFPS = 122;
  shown.Key_FrameSkipping = 123;
  shown.Key_FrameLimitation = 65;
  shown.Key_FramerateDetection = 89;

  // Starts as a copy of the input, so whatever is not assigned below must come through the reset
  // unchanged. Filtering shows the split: its switch goes on while its index stays 0.
  GlideSettings expected = shown;
  expected.ResolutionOn = expected.FilteringOn = expected.FramerateManualOn = true;
  expected.ShowFPS = expected.FrameLimitation = expected.FramerateDetection = 1;
  expected.FrameSkipping = 0;
  expected.Resolution = 12;
  expected.FramerateManual = "100";
  EXPECT_EQ(ResetGlideSettings(shown), expected);
  // The values assigned above are the starting ones, so resetting a starting record changes
  // nothing.
  EXPECT_EQ(ResetGlideSettings(GlideSettings{}), GlideSettings{});
}

}  // namespace
}  // namespace vorn
