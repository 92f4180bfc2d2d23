/*
 * Checks how combo texts are edited, converted between line ends and vetted before they are
 * stored. A settings record holds the combo definitions and one assignment text per player, and
 * these end up as sections of the controller file, so a typed line can be mistaken for a header or
 * another setting when read back. The refusal tests find such a line and check its message. The
 * last test writes a record to text and parses it again to show that the refusal is needed and
 * that accepted texts survive.
 */
#include "controller/combos.h"

#include <gtest/gtest.h>

#include "common/textfile.h"
#include "controller/controller_settings.h"
#include "controller/layouts.h"

namespace vorn {
namespace {

TEST(ComboAdd, AppendsOrReplacesInPlaceByTextWithoutRegardToCase) {
  struct Case {
    const char* text;
    const char* id;
    const char* value;
    const char* result;
    // Offset in the result. After an append it is the end of the text: "c11=k1E" with CR LF is 9
    // and "c1=k20" with CR LF is 8, so 17. After a replacement it is one past the line's start: 7
    // characters before "c3" give 8.
    std::size_t caret;
  } cases[] = {
      {"", "3", "k1E", "c3=k1E\r\n", 8},
      {"c3=k1E\r\n", "3", "k1F", "c3=k1F\r\n", 1},
      // The other lines stay; the caret follows the "c" of the replaced line.
      {"c1=k2\r\nC3=j1b5\r\nc4=k5\r\n", "3", "k1F", "c1=k2\r\nc3=k1F\r\nc4=k5\r\n", 8},
      // "c1=" is not in "c11=": id 1 gets a line of its own.
      {"c11=k1E\r\n", "1", "k20", "c11=k1E\r\nc1=k20\r\n", 17},
      // An unfinished last line: replaced up to the end, or ended before an append.
      {"c2=k1\r\nc3=k1E", "3", "k1F", "c2=k1\r\nc3=k1F", 8},
      {"c2=k1", "3", "k1F", "c2=k1\r\nc3=k1F\r\n", 15},
  };
  for (const auto& c : cases) {
    const ComboAddResult r = AddComboAssignment(c.text, c.id, c.value);
    EXPECT_EQ(r.text, c.result) << c.text;
    EXPECT_EQ(r.caret, c.caret) << c.text;
  }
}

TEST(ComboTexts, HelpAndMissingKey) {
  const std::string& help = ComboHelpText();
  const std::vector<std::string> lines = SplitLines(help);
  // Fixes the number of lines before they are indexed. ASSERT ends the test here, where EXPECT
  // would go on to read past the vector.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(help.find('\r'), std::string::npos);
  EXPECT_FALSE(help.ends_with("\n"));
  EXPECT_EQ(lines[0], "You can define up to 32 combos");
  EXPECT_EQ(lines[3], " d   down");
  EXPECT_EQ(lines[8], " b1  button 1");
  EXPECT_EQ(lines[11], " , is the separator for each frame");
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[17], "2=d,,dl,,lb3");
  EXPECT_EQ(ComboNeedsKeyText("7"), "Please assign a key to the combo 7");
}

TEST(ComboTexts, TextBoxLineEndsAndStoredLineEnds) {
  EXPECT_EQ(CrLfLines("1=d\n\n2=u\n"), "1=d\r\n\r\n2=u\r\n");
  // A lone CR counts as a line end too, and a CR LF already there is not doubled.
  EXPECT_EQ(CrLfLines("1=d\r\n2=u\r3"), "1=d\r\n2=u\r\n3");
  EXPECT_EQ(LfLines("1=d\r\n\r\n2=u\r\n"), "1=d\n\n2=u\n");
  EXPECT_EQ(CrLfLines(LfLines("c1=k1e\r\n")), "c1=k1e\r\n");
}

ControllerSettings WithCombos(const char* definitions, const char* player1, const char* player2 = "") {
  ControllerSettings s;
  // The sectioned form is needed because the plain list form writes no combos, and then no line
  // would be refused.
  s.SectionedFile = true;
  s.CombosText = definitions;
  s.ComboAssignments = {player1, player2};
  return s;
}

TEST(ComboRefusal, LinesThatWouldReadBackAsOtherSettings) {
  // The first case shows what is accepted: blank lines, ";" lines, "C2" in upper case and an
  // unknown name such as "foo".
  struct Case {
    ControllerSettings s;
    std::optional<ComboBox> box;
    // Counted from 0 within its own box, so the second line typed is 1.
    int line;
    const char* text;
  } cases[] = {
      {WithCombos("1=d\r\n;x\r\n\r\n", "c1=k1E\r\nC2=j1b5\r\n;note\r\nfoo=1\r\n"), std::nullopt, 0, ""},
      {WithCombos("1=d\r\n2=[b1]\r\n", ""), ComboBox::Definitions, 1, "2=[b1]"},
      {WithCombos("[combos]\r\n", ""), ComboBox::Definitions, 0, "[combos]"},
      {WithCombos("1=d\r\n", "c1=k1E\r\n[player2]\r\nup=k1\r\n"), ComboBox::Player1, 1, "[player2]"},
      {WithCombos("1=d\r\n", "up=k1\r\n"), ComboBox::Player1, 0, "up=k1"},
      {WithCombos("1=d\r\n", "", "c1=k1\r\n Autofire=all\r\n"), ComboBox::Player2, 1, " Autofire=all"},
      {WithCombos("1=d\r\n", "", "btn3=k1\r\n"), ComboBox::Player2, 0, "btn3=k1"},
      {WithCombos("1=d\r\n", "", "c1\r\n"), ComboBox::Player2, 0, "c1"},
      // What is not written is not looked at.
      {WithCombos("", "[player2]\r\n"), std::nullopt, 0, ""},
  };
  for (const auto& c : cases) {
    const auto refused = FindRefusedComboLine(c.s);
    // Stops the test on a mismatch, so the optional box is only read below when the case expects
    // one.
    ASSERT_EQ(refused.has_value(), c.box.has_value()) << c.s.CombosText << c.s.ComboAssignments[0];
    if (!refused) continue;
    EXPECT_EQ(refused->box, *c.box) << c.text;
    EXPECT_EQ(refused->lineNumber, c.line) << c.text;
    EXPECT_EQ(refused->line, c.text);
  }
  // "[all]" is a line that the sectioned form would refuse for its bracket.
  ControllerSettings plain = WithCombos("[all]\r\n", "");
  plain.SectionedFile = false;  // the plain list form writes no combos
  EXPECT_FALSE(FindRefusedComboLine(plain));
}

TEST(ComboRefusal, TheMessageNamesTheLineAndWhy) {
  const auto refused = FindRefusedComboLine(WithCombos("1=d\r\n", "[player2]\r\n"));
  ASSERT_TRUE(refused);
  EXPECT_EQ(RefusedComboLineText(*refused),
            "The line \"[player2]\" in \"Player 1: Combos\" cannot be stored: a line holding \"[\" would be read "
            "back as a section header. Nothing was saved; change or remove the line.");
  const auto setting = FindRefusedComboLine(WithCombos("1=d\r\n", "", "Up = k1\r\n"));
  ASSERT_TRUE(setting);
  // The line is quoted as typed, "Up = k1", while the setting it clashes with is named in lower
  // case.
  EXPECT_NE(RefusedComboLineText(*setting).find("\"Up = k1\" in \"Player 2: Combos\""), std::string::npos);
  EXPECT_NE(RefusedComboLineText(*setting).find("the setting \"up\""), std::string::npos);
}

// What the refusal guards against: each refused line does change other data
// when written and read back, and an accepted text reads back as typed.
TEST(ComboRefusal, RefusedLinesChangeOtherDataOnReadingBack) {
  // Goes through the file's text in memory, using the same writer and line reader as the real file
  // but no disk.
  auto readBack = [](const ControllerSettings& s) {
    ControllerSettings back;
    ReadControllerLines(SplitLines(ControllerSettingsText(s, "C:\\", std::nullopt, 0)), back);
    return back;
  };
  ControllerSettings bad = WithCombos("1=d\r\n", "[player2]\r\nup=k1\r\n");
  ControllerSettings back = readBack(bad);
  // Slot 7 is "up". The line was typed into player 1's box, but its "[player2]" header opens the
  // other section, so player 2's "up" comes back different.
  EXPECT_NE(back.KeyAssignment[1][7], bad.KeyAssignment[1][7]);

  ControllerSettings good = WithCombos("1=d\r\n;x\r\n", "c1=k1e\r\nc2=j1b5\r\n", "c3=k1f\r\n");
  ApplyLayout(good, 0, 0);
  ApplyLayout(good, 1, 0);
  // The comparisons below only mean something for a text the check accepts, so a refusal ends the
  // test.
  ASSERT_FALSE(FindRefusedComboLine(good));
  back = readBack(good);
  // The texts must match character for character, including the ";x" line and the CR LF line ends.
  EXPECT_EQ(back.CombosText, good.CombosText);
  EXPECT_EQ(back.ComboAssignments, good.ComboAssignments);
  EXPECT_EQ(back.KeyAssignment, good.KeyAssignment);
}

}  // namespace
}  // namespace vorn
