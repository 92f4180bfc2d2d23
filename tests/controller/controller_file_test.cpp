/*
 * Pins the text of the controller file in both directions: a frozen clock and a given plug-in date
 * make the written bytes exact, and reading is checked through the fields of ControllerSettings.
 * The file has two forms, a sectioned one with headers and name=value lines, and a plain list of
 * one player's 21 values. SectionedFile picks the form on writing and is set from the text on
 * reading. The small helpers build the expected text and wrap the real reader and writer, so that
 * a case needs only its input and its result. The last tests go through files in a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/files.h"
#include "common/textfile.h"
#include "controller/controller_settings.h"
#include "controller/layouts.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::ScopedClock;
using test::TempDir;
using test::WriteBytes;

// The header carries the time of writing, so a writer test must freeze the clock before it writes.
// 14:05:09 comes out in twelve-hour form as 2:05:09 PM.
constexpr LocalDateTime kNow{2026, 12, 15, 14, 5, 9};
// Late enough for the [General] block, whose limit is pinned further down at 2002-12-12 00:00:00.
constexpr LocalDateTime kPlugin2003{2003, 3, 1, 10, 0, 0};
const std::string kHeader =
    ";Created with the VornFE developers' Vorn Front End 12/15/2026 2:05:09 PM\r\n"
    ";Home Page: https://vornfe.example.org/\r\n"
    "; \r\n";

// The path and the file name are joined without a separator, so appPath must end in its own:
// "C:\Emu\" gives C:\Emu\jverror.txt.
std::string General(const std::string& appPath) {
  return "[General]\r\n"
         ";file to output controller messages and errors\r\n"
         "output = \"" + appPath + "jverror.txt\"\r\n"
         ";indicate if controller will fail or not if a config error occured\r\n"
         "NOERROR = 1\r\n"
         "\r\n";
}

// Each entry becomes one line with its CR LF, so an empty entry stands for a blank line.
std::string Crlf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

// The sectioned example: player 1 on "Keyboard" with auto-fire on buttons 1
// and 2 and combo 1 on the A key, player 2 on "Gravis" without DirectX.
const std::string kExampleBody = Crlf({
    "[combos]", "1=d,,dr,,rb3", "", "",
    "[all]", "test=k3D", "services=k3C", "",
    "[player1]", "autofire=b1b2", "coin=k6", "start=k2", "right=kCD", "left=kCB", "down=kD0", "up=kC8",
    "btn1=k1E", "btn2=k1F", "btn3=k20", "btn4=k2C", "btn5=k2D", "btn6=k2E", "btn7=k10", "btn8=k11",
    "btn9=k1E", "btn10=k1F", "btn11=k20", "btn12=k2C", "btn13=k2D", "c1=k1E", "", "", "",
    "[player2]", "useMM=1", "coin=k7", "start=j2b9", "right=j2right", "left=j2left", "down=j2down", "up=j2up",
    "btn1=j2b1", "btn2=j2b4", "btn3=j2b5", "btn4=j2b2", "btn5=j2b3", "btn6=j2b7", "btn7=k15", "btn8=k16",
    "btn9=j2b1", "btn10=j2b4", "btn11=j2b5", "btn12=j2b2", "btn13=j2b3", "", "", "",
});

// The record that must produce kExampleBody. Layout 0 goes to player 1 and layout 1 to player 2.
// The combo texts carry their own line ends, which affects how many blank lines follow them in the
// file.
ControllerSettings ExampleSettings() {
  ControllerSettings s;
  s.SectionedFile = true;
  ApplyLayout(s, 0, 0);
  ApplyLayout(s, 1, 1);
  s.AutoFire[0][0] = s.AutoFire[0][1] = 1;
  s.UseMM[1] = 1;
  s.CombosText = "1=d,,dr,,rb3\r\n";
  s.ComboAssignments[0] = "c1=k1E\r\n";
  return s;
}

// Starts from a fresh record, so a slot the text did not reach can be told by kLastKeyPosition.
ControllerSettings Read(const std::string& text) {
  ControllerSettings s;
  ReadControllerLines(SplitLines(text), s);
  return s;
}

// shown is the player whose keys fill the plain list; it makes no difference to the sectioned
// cases here, which hold both players.
std::string Write(const ControllerSettings& s, std::optional<LocalDateTime> plugin = kPlugin2003, int shown = 0) {
  return ControllerSettingsText(s, "C:\\Emu\\", plugin, shown);
}

TEST(ControllerWriter, SectionedExampleByteForByte) {
  ScopedClock clock(kNow);
  EXPECT_EQ(Write(ExampleSettings()), kHeader + General("C:\\Emu\\") + kExampleBody);

  TempDir dir;
  WriteBytes(dir / "controller.vrn", "plug-in");
  // The same example once more, but now the plug-in's date has to be found from the file in the
  // folder instead of being passed in.
  ASSERT_TRUE(SetFileModified(dir / "controller.vrn", kPlugin2003));
  EXPECT_EQ(SaveControllerSettings(ExampleSettings(), {dir.App(), false, ""}, 0), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(dir / "controller.cfg"), kHeader + General(dir.App()) + kExampleBody);
}

TEST(ControllerWriter, GeneralBlockByPluginDate) {
  ScopedClock clock(kNow);
  ControllerSettings s;
  // The block is left out only for a known date before 2002-12-12. The second case is the last
  // second without it, and an unknown date counts like a recent one.
  struct Case {
    std::optional<LocalDateTime> plugin;
    bool general;
  } cases[] = {
      {LocalDateTime{2002, 12, 12, 0, 0, 0}, true},
      {LocalDateTime{2002, 12, 11, 23, 59, 59}, false},
      {LocalDateTime{2002, 6, 25, 0, 0, 0}, false},
      {std::nullopt, true},
  };
  for (const auto& c : cases) {
    std::string text = Write(s, c.plugin);
    EXPECT_EQ(text.find("[General]") != std::string::npos, c.general);
    EXPECT_TRUE(text.starts_with(kHeader));
  }
  // No controller.vrn: the date cannot be read, so the block is written.
  TempDir dir;
  std::string nulls;
  // An untouched record is saved as the plain list, and each of its 21 slots is written as the
  // null key k00.
  for (int i = 0; i < 21; ++i) nulls += "k00\r\n";
  EXPECT_EQ(SaveControllerSettings(s, {dir.App(), false, ""}, 0), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(dir / "controller.cfg"), kHeader + General(dir.App()) + nulls);
}

TEST(ControllerWriter, PlainListHoldsTheShownPlayersValuesOnly) {
  ScopedClock clock(kNow);
  ControllerSettings s;
  ApplyLayout(s, 0, 0);
  // Auto-fire, useMM, Kaillera and combos are filled in to show that the plain list leaves them
  // out: it holds bare key values with no names.
  s.AutoFire[0].fill(1);
  s.UseMM = {1, 1};
  s.UseKaillera = 1;
  s.CombosText = "1=d\r\n";
  s.ComboAssignments = {"c1=k1e\r\n", "c1=k1e\r\n"};
  // The slot order is coin, test, services, start, right, left, down, up and then btn1 to btn13.
  const std::string p1 = Crlf({"k6", "k3D", "k3C", "k2", "kCD", "kCB", "kD0", "kC8", "k1E", "k1F", "k20",
                               "k2C", "k2D", "k2E", "k10", "k11", "k1E", "k1F", "k20", "k2C", "k2D"});
  EXPECT_EQ(Write(s, kPlugin2003, 0), kHeader + General("C:\\Emu\\") + p1);
  EXPECT_EQ(Write(s, LocalDateTime{2002, 1, 1, 0, 0, 0}, 0), kHeader + p1);
  // Player 2 was given no layout, so its list is all null. This proves that the last argument
  // picks the player.
  std::string p2;
  for (int i = 0; i < 21; ++i) p2 += "k00\r\n";
  EXPECT_EQ(Write(s, kPlugin2003, 1), kHeader + General("C:\\Emu\\") + p2);
}

TEST(ControllerWriter, SectionedEdgeCases) {
  ScopedClock clock(kNow);
  const std::string prefix = kHeader + General("C:\\Emu\\");
  struct Case {
    const char* what;
    std::function<void(ControllerSettings&)> change;
    std::string body;
  } cases[] = {
      {"all null, test and services still written",
       [](ControllerSettings&) {},
       Crlf({"[all]", "test=k00", "services=k00", "", "[player1]", "", "[player2]", ""})},
      {"autofire=all whatever the buttons hold, useMM per player, Kaillera",
       [](ControllerSettings& s) {
         // The last flag alone decides for "autofire=all", even though only button 5 is set beside
         // it. Without that flag the set buttons are listed by number, so indices 0 and 12 become
         // b1b13.
         s.AutoFire[0][13] = 1;
         s.AutoFire[0][4] = 1;
         s.AutoFire[1][0] = s.AutoFire[1][12] = 1;
         s.UseMM = {0, 1};
         s.UseKaillera = 1;
       },
       Crlf({"[all]", "usekaillera=1", "test=k00", "services=k00", "", "[player1]", "autofire=all", "",
             "[player2]", "autofire=b1b13", "useMM=1", ""})},
      {"player 2's test and services never written",
       [](ControllerSettings& s) {
         // Test and services exist once in the file, under [all], and are taken from player 1.
         // Positions 60 and 59 would be k3D and k3C, yet the section keeps k00. Position 144 in
         // the coin slot does appear, as j1up.
         s.KeyAssignment[1][1] = 60;
         s.KeyAssignment[1][2] = 59;
         s.KeyAssignment[1][0] = 144;
       },
       Crlf({"[all]", "test=k00", "services=k00", "", "[player1]", "", "[player2]", "coin=j1up", ""})},
      {"combo assignments need a definition",
       [](ControllerSettings& s) { s.ComboAssignments = {"c1=k1e\r\n", "c2=k1f\r\n"}; },
       Crlf({"[all]", "test=k00", "services=k00", "", "[player1]", "", "[player2]", ""})},
      {"definitions of blanks and empty lines are none",
       [](ControllerSettings& s) {
         // A definition must hold something besides spaces, tabs and line ends. Otherwise the
         // [combos] section is left out, and both players' assignments go with it.
         s.CombosText = "  \r\n\t\r\n\r\n";
         s.ComboAssignments = {"c1=k1e\r\n", "c2=k1f\r\n"};
       },
       Crlf({"[all]", "test=k00", "services=k00", "", "[player1]", "", "[player2]", ""})},
      {"definitions typed without a last line end",
       [](ControllerSettings& s) {
         // The writer adds two line ends after the definitions and three after each player's
         // assignments, whatever the text itself ends with. "1=d" has none of its own, so one
         // blank line follows instead of the two in kExampleBody. Player 1's empty text leaves
         // three blank lines, and player 2's "c1=k1e" leaves two.
         s.CombosText = "1=d";
         s.ComboAssignments[1] = "c1=k1e";
       },
       Crlf({"[combos]", "1=d", "", "[all]", "test=k00", "services=k00", "", "[player1]", "", "", "",
             "[player2]", "c1=k1e", "", ""})},
  };
  for (auto& c : cases) {
    // A fresh record for each case, so that the changes do not add up.
    ControllerSettings s;
    s.SectionedFile = true;
    c.change(s);
    EXPECT_EQ(Write(s), prefix + c.body) << c.what;
  }
}

TEST(ControllerReader, KeyLinesSectionsAndValues) {
  using S = ControllerSettings;
  struct Case {
    const char* text;
    std::function<void(const S&)> check;
  } cases[] = {
      {"Coin = K6", [](const S& s) {
         // Names and values are matched in either case and with blanks around the equals sign. A
         // name=value line is enough to make the file sectioned, even without a header.
         EXPECT_EQ(s.KeyAssignment[0][0], 5);
         EXPECT_EQ(s.KeyAssignment[1][0], kLastKeyPosition);
         EXPECT_TRUE(s.SectionedFile);
       }},
      {"[all]\r\ntest=k3d", [](const S& s) {
         // A test line under [all] is shared, so it fills slot 1 of both players.
         EXPECT_EQ(s.KeyAssignment[0][1], 60);
         EXPECT_EQ(s.KeyAssignment[1][1], 60);
       }},
      {"start=k2\r\n[player2]\r\nstart=k3\r\n[general]\r\nup=J1UP", [](const S& s) {
         EXPECT_EQ(s.KeyAssignment[0][3], 1);  // before any header: player 1
         EXPECT_EQ(s.KeyAssignment[1][3], 2);
         EXPECT_EQ(s.KeyAssignment[1][7], 144);  // unknown header keeps the section
       }},
      {"[Player2]\r\ncoin=k6\r\ncoin=k7\r\n;[player1]\r\ncoin = kana", [](const S& s) {
         EXPECT_EQ(s.KeyAssignment[1][0], 89);  // later line wins; comment is no header
         EXPECT_EQ(s.KeyAssignment[0][0], kLastKeyPosition);
       }},
      {"autofire=B1b3", [](const S& s) {
         EXPECT_EQ(s.AutoFire[0], (S::Flags{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
       }},
      {"autofire=b13\r\nautofire=b5", [](const S& s) {
         // Auto-fire lines add up: b5 joins b13 instead of replacing it. "b13" must also be read
         // whole, or button 1 would be set as well.
         EXPECT_EQ(s.AutoFire[0], (S::Flags{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
       }},
      {"[player2]\r\nautofire=ALL\r\n[all]\r\nautofire=b1", [](const S& s) {
         // "ALL" sets the thirteen buttons and the "all" flag together. Under [all] the auto-fire
         // line reaches no player, so player 1 stays empty.
         EXPECT_EQ(s.AutoFire[1], (S::Flags{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
         EXPECT_EQ(s.AutoFire[0], S::Flags{});
       }},
      {"[all]\r\nusemm=1", [](const S& s) { EXPECT_EQ(s.UseMM, (std::array<std::int16_t, 2>{0, 0})); }},
      {"[player2]\r\nuseMM = 1\r\n[player1]\r\nusemm=99999", [](const S& s) {
         // 99999 does not fit the 16-bit field and leaves player 1 at 0; cut down to 16 bits it
         // would have become -31073.
         EXPECT_EQ(s.UseMM, (std::array<std::int16_t, 2>{0, 1}));
       }},
      {"usekaillera=1", [](const S& s) { EXPECT_EQ(s.UseKaillera, 1); }},
      {"usekaillera=1\r\nusekaillera=7\r\n[player2]\r\nusekaillera=x", [](const S& s) {
         // The later values 7 and x do not leave the earlier 1 standing.
         EXPECT_EQ(s.UseKaillera, 0);
       }},
      {"[player2]\r\nc5=k1e\r\nC6=K1F\r\n[all]\r\nc7=k1e\r\n[player1]\r\ncoin=k6\r\ncx=1", [](const S& s) {
         // Combo assignments are kept as text, lowered and with CR LF after each. The line under
         // [all] reaches neither player, and "cx" has no number and is skipped.
         EXPECT_EQ(s.ComboAssignments[1], "c5=k1e\r\nc6=k1f\r\n");
         EXPECT_EQ(s.ComboAssignments[0], "");
       }},
      {"btn1=k1e\r\nBTN 13 = k2d\r\nbtn14=k1\r\nbtn-8=k1", [](const S& s) {
         // btn number n goes to slot 7 + n, so btn1 is slot 8 and btn13 is slot 20, the last one.
         // btn14 would be slot 21, past the end. Neither it nor btn-8 may touch a slot.
         EXPECT_EQ(s.KeyAssignment[0][8], 29);
         EXPECT_EQ(s.KeyAssignment[0][20], 44);
         EXPECT_EQ(s.KeyAssignment[0][0], kLastKeyPosition);
       }},
      {"foo=bar\r\n[nothing]", [](const S& s) {
         EXPECT_TRUE(s.SectionedFile);
         EXPECT_EQ(s.KeyAssignment, S{}.KeyAssignment);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    c.check(Read(c.text));
  }
}

TEST(ControllerReader, PlainListFillsSlotsInOrderAcrossSections) {
  std::string text;
  // KeyFileValue turns a table position back into the file's text, so the layout is fed in as a
  // plain list.
  for (int slot = 0; slot < 21; ++slot) text += KeyFileValue(LayoutAssignment(0, 0)[slot]) + "\r\n";
  text += "k1e\r\n";  // a 22nd value has no slot
  ControllerSettings s = Read(text);
  EXPECT_EQ(s.KeyAssignment[0], LayoutAssignment(0, 0));
  EXPECT_EQ(s.KeyAssignment[1], ControllerSettings{}.KeyAssignment[1]);
  EXPECT_FALSE(s.SectionedFile);

  // The counter runs on over headers; the [General] lines make the file sectioned.
  s = Read(General("C:\\Emu\\") + "k6\r\nk3d\r\n[player2]\r\nk4\r\n[all]\r\nj1up");
  EXPECT_TRUE(s.SectionedFile);
  // k6 and k3d take slots 0 and 1 of player 1. The count is not restarted by the header, so k4
  // lands in slot 2 of player 2, and j1up under [all] fills slot 3 of both.
  EXPECT_EQ(s.KeyAssignment[0][0], 5);
  EXPECT_EQ(s.KeyAssignment[0][1], 60);
  EXPECT_EQ(s.KeyAssignment[1][2], 3);
  EXPECT_EQ(s.KeyAssignment[0][2], kLastKeyPosition);
  EXPECT_EQ(s.KeyAssignment[0][3], 144);
  EXPECT_EQ(s.KeyAssignment[1][3], 144);
}

TEST(ControllerReader, CombosSection) {
  struct Case {
    // The section is kept as text: case, comment lines and inner empty lines stay, while blanks
    // around a line and empty lines at the end go. A second [combos] replaces what the first one
    // held, even with nothing.
    const char* text;
    const char* combos;
    // A header that is not written exactly as "[player1]" or "[player2]" still ends the section
    // but does not change the player. After "[Player1]" the coin therefore goes to player 2, who
    // was current before the section.
    int coinPlayer;  // the player "coin=k6" after the section reaches, -1 when none
  } cases[] = {
      {"[combos]\r\n;Hadoken From Left\r\n  1=D,,dr,,RB3  \r\n\r\n2=d\r\n\r\n\r\n[player2]\r\ncoin=k6",
       ";Hadoken From Left\r\n1=D,,dr,,RB3\r\n\r\n2=d\r\n", 1},
      // The header that ends the section is compared as it stands in the file.
      {"[player2]\r\n[combos]\r\n1=d\r\n[Player1]\r\ncoin=k6", "1=d\r\n", 1},
      {"[combos]\r\n1=d\r\n [player2]\r\ncoin=k6", "1=d\r\n", 0},
      {"[Player2]\r\ncoin=k6", "", 1},
      {"[combos]\r\n1=d\r\n[combos]\r\n2=d\r\n[all]", "2=d\r\n", -1},
      {"[combos]\r\n1=d\r\n[all]\r\n[combos]", "", -1},
      {"[combos]\r\n\r\n   \r\n", "", -1},
      {"[COMBOS]\r\nCoin=K6", "Coin=K6\r\n", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ControllerSettings s = Read(c.text);
    EXPECT_EQ(s.CombosText, c.combos);
    // With -1 neither index matches, so both coin slots must still be null.
    for (int p = 0; p < 2; ++p) EXPECT_EQ(s.KeyAssignment[p][0], p == c.coinPlayer ? 5 : kLastKeyPosition);
  }
}

TEST(ControllerFile, ExampleRoundTripsWithoutGrowing) {
  ScopedClock clock(kNow);
  const std::string example = kHeader + General("C:\\Emu\\") + kExampleBody;
  ControllerSettings s = Read(example);
  // The blank lines written after the definitions are not taken back into the text. If they were,
  // each save would add more of them.
  EXPECT_EQ(s.CombosText, "1=d,,dr,,rb3\r\n");
  EXPECT_EQ(s.KeyAssignment, ExampleSettings().KeyAssignment);
  EXPECT_EQ(s.AutoFire, ExampleSettings().AutoFire);
  EXPECT_EQ(s.UseMM, ExampleSettings().UseMM);

  // Combo assignments are kept lowered; everything else comes back byte for byte.
  std::string expected = example;
  // The replacement has the same length, six characters, so nothing after it moves.
  expected.replace(expected.find("c1=k1E"), 6, "c1=k1e");
  std::string text = Write(s);
  EXPECT_EQ(text, expected);
  for (int round = 0; round < 3; ++round) EXPECT_EQ(Write(Read(text)), text);
}

// Which file is in use, and bad files, are in tests/config_files_test.cpp.
TEST(ControllerFile, LoadResetsFirstAndTheFormFollowsTheFileRead) {
  TempDir dir;
  const std::string game = "20 Soul Edge (JP) Ver. C";
  ControllerSettings s;
  // Leftovers from an earlier use of the record, which loading has to clear.
  s.CombosText = "stale";
  s.KeyAssignment[1][5] = 3;
  // No file exists yet. The call reports that nothing was read, but the record has been reset all
  // the same.
  EXPECT_FALSE(LoadControllerSettings(s, {dir.App(), true, game}));
  EXPECT_EQ(s.CombosText, "");
  EXPECT_EQ(s.KeyAssignment, ControllerSettings{}.KeyAssignment);

  WriteBytes(dir / "controller.cfg", "coin=k6\r\n");
  EXPECT_TRUE(LoadControllerSettings(s, {dir.App(), true, game}));
  EXPECT_TRUE(s.SectionedFile);
  WriteBytes(dir / ("cfg/" + game + "_controller.cfg"), "k7");
  EXPECT_TRUE(LoadControllerSettings(s, {dir.App(), true, game}));
  // The game's own file is now read in place of the global one: k7 is position 6. Being a plain
  // value, it also turns SectionedFile off again.
  EXPECT_EQ(s.KeyAssignment[0][0], 6);
  EXPECT_FALSE(s.SectionedFile);
}

TEST(ControllerFile, SaveWritesTheExampleWithTheFoldersErrorFile) {
  ScopedClock clock(kNow);
  TempDir dir;
  // There is no controller.vrn in this folder, so the date is unknown and the [General] block is
  // still expected.
  EXPECT_EQ(SaveControllerSettings(ExampleSettings(), {dir.App(), false, ""}, 0), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(dir / "controller.cfg"), kHeader + General(dir.App()) + kExampleBody);
}

}  // namespace
}  // namespace vorn
