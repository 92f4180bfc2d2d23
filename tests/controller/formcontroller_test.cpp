/*
 * Drives the real dialog with Qt's test events: controls are found by object name, clicked and
 * typed into, and the result is read from the lists, from State() and from the bytes of
 * controller.cfg. The fixture supplies the folder, a desktop that collects messages and opened
 * addresses, and a frozen clock for the file header. Files a test needs must be in place before
 * Open(), because the form takes its values from them as it opens. "Accept" writes the values
 * back, while closing drops them. Several tests first wait for the window to become active, since
 * Qt gives the keyboard focus only to a widget in an active window.
 */
#include "controller/formcontroller_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "common/files.h"
#include "common/qtext_qt.h"
#include "controller/key_tables.h"
#include "controller/layouts.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "formkit/layout_check.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::Find;
using test::Indexed;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

const std::string kHeader =
    ";Created with the VornFE developers' Vorn Front End 12/15/2026 2:05:09 PM\r\n"
    ";Home Page: https://vornfe.example.org/\r\n"
    "; \r\n";

std::string General(const std::string& appPath) {
  return "[General]\r\n;file to output controller messages and errors\r\noutput = \"" + appPath +
         "jverror.txt\"\r\n;indicate if controller will fail or not if a config error occured\r\nNOERROR = 1\r\n\r\n";
}

std::string Crlf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

// What layout 0 shows for player 1, in slot order: coin, test, services, start, the four
// directions, then btn1 to btn13. The last five repeat the keys of btn1 to btn5.
const std::vector<std::string> kKeyboard1 = {"5", "F3", "F2", "1", "Right", "Left", "Down", "Up", "A", "S", "D",
                                             "Z", "X", "C", "Q", "W", "A", "S", "D", "Z", "X"};

// The form from Open() is a local of the test body, so it is destroyed before the folder and the
// desktop it was given.
class FormControllerTest : public ::testing::Test {
 protected:
  // perGame brings cfg/Game_controller.cfg into play beside controller.cfg. The form is shown
  // rather than run with exec(), so the test keeps control and can send events itself.
  std::unique_ptr<FormController> Open(bool perGame = false) {
    auto form = std::make_unique<FormController>(ConfigLocation{dir.App(), perGame, "Game"}, desktop);
    form->show();
    return form;
  }
  // Controls of a group share a name with an index, such as cmbKey(5). Slots run up to kSlotCount;
  // the list at kComboKeyIndex holds the key for a combo and is not a slot.
  QComboBox* Key(QWidget* f, int i) { return Find<QComboBox>(f, Indexed("cmbKey", i)); }
  QAbstractButton* Box(QWidget* f, int i) { return Find<QAbstractButton>(f, Indexed("Check1", i)); }
  QCheckBox* Check(QWidget* f, const char* name) { return Find<QCheckBox>(f, name); }
  // Works on labels as well as buttons, as the click is sent to the middle of the widget.
  void Click(QWidget* f, const std::string& name) { QTest::mouseClick(Find<QWidget>(f, name), Qt::LeftButton); }
  // A position in the key table is also the index in the list, because each list holds the whole
  // table in its order.
  void Pick(QWidget* f, int i, const char* name) { Key(f, i)->setCurrentIndex(FindKeyByName(name)); }
  std::vector<std::string> Shown(QWidget* f) {
    std::vector<std::string> names;
    for (int i = 0; i < kSlotCount; ++i) names.push_back(S(Key(f, i)->currentText()));
    return names;
  }
  // Only the thirteen button boxes. "All" is a control of its own and has to be checked
  // separately.
  std::vector<bool> Boxes(QWidget* f) {
    std::vector<bool> on;
    for (int i = 0; i < 13; ++i) on.push_back(Box(f, i)->isChecked());
    return on;
  }
  // Adds to the end of what the box holds. A line feed is sent as the Return key rather than as a
  // character, so line breaks take the same way through the dialog as a user's.
  void Type(QWidget* f, const char* box, const QString& text) {
    auto* edit = Find<QPlainTextEdit>(f, box);
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(edit, Qt::Key_Return);
      QTest::keyClicks(edit, lines[i]);
    }
  }

  TempDir dir;
  test::FakeDesktop desktop;
  test::ScopedClock clock{{2026, 12, 15, 14, 5, 9}};
};

TEST_F(FormControllerTest, OpeningWithNoFile) {
  auto f = Open();
  EXPECT_EQ(f->objectName(), QStringLiteral("formController"));
  EXPECT_TRUE(f->windowTitle().endsWith(QStringLiteral(" Vorn Controller Configurator")));
  EXPECT_EQ(Shown(f.get()), kKeyboard1);
  EXPECT_TRUE(Find<QAbstractButton>(f.get(), "optPlayer(0)")->isChecked());
  QCheckBox* kaillera = Check(f.get(), "chkKaillera");
  // The folder holds neither the client nor a plug-in. Kaillera is then shown but disabled, while
  // DirectX is hidden altogether.
  EXPECT_FALSE(kaillera->isEnabled());
  EXPECT_FALSE(kaillera->isChecked());
  EXPECT_FALSE(Check(f.get(), "chkDirectX")->isVisible());
  EXPECT_FALSE(Find<QWidget>(f.get(), "frmCombos")->isVisible());

  // Every list holds the key table with its codes; tooltips name the file keys.
  for (int i = 0; i <= kComboKeyIndex; ++i) {
    QComboBox* list = Key(f.get(), i);
    ASSERT_EQ(list->count(), kKeyListSize);
    EXPECT_EQ(list->itemText(98), QStringLiteral("Colon (Nec)    )"));
    // The item's data is the key code, which is not its position: 0xEC is 236, at index 142.
    EXPECT_EQ(list->itemData(142).toInt(), 0xEC);
  }
  EXPECT_EQ(Key(f.get(), 0)->toolTip(), QStringLiteral("coin"));
  EXPECT_EQ(Key(f.get(), 20)->toolTip(), QStringLiteral("btn13"));
  EXPECT_TRUE(Key(f.get(), 1)->toolTip().isEmpty());
  EXPECT_EQ(Key(f.get(), kComboKeyIndex)->currentIndex(), kLastKeyPosition);
  EXPECT_EQ(Box(f.get(), 12)->toolTip(), QStringLiteral("Auto Fire"));
  EXPECT_EQ(Find<QComboBox>(f.get(), "cmbCID")->count(), 32);
  EXPECT_EQ(Find<QComboBox>(f.get(), "cmbCID")->currentText(), QStringLiteral("1"));
  EXPECT_EQ(Find<QComboBox>(f.get(), "cmbPlayer")->currentText(), QStringLiteral("1"));

  // The layout buttons from left to right.
  const char* order[] = {"Keyboard", "Gravis", "SW", "Pad", "Hot Rod"};
  const int indices[] = {0, 1, 3, 4, 2};
  // The buttons' indices do not follow the screen: index 2 stands last. Positions are mapped to
  // the form before they are compared, so it does not matter which parent a button has. Starting
  // at -1 lets the first button pass even at the very edge.
  int x = -1;
  for (int k = 0; k < 5; ++k) {
    auto* b = Find<QPushButton>(f.get(), Indexed("btnDefault", indices[k]));
    EXPECT_EQ(b->text(), Q(order[k]));
    const int bx = b->mapTo(f.get(), QPoint(0, 0)).x();
    EXPECT_GT(bx, x) << order[k];
    x = bx;
  }

  Click(f.get(), "optPlayer(1)");
  for (const auto& name : Shown(f.get())) EXPECT_EQ(name, "null");
  // Seeing "null" is not enough, because more than one table position shows that text. An
  // untouched slot must stand at the last one.
  for (int i = 0; i < kSlotCount; ++i) EXPECT_EQ(Key(f.get(), i)->currentIndex(), kLastKeyPosition);
  Click(f.get(), "optPlayer(0)");
  EXPECT_EQ(Shown(f.get()), kKeyboard1);

  // Enter in a list is "Accept".
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  Key(f.get(), 5)->setFocus();
  QTest::keyClick(Key(f.get(), 5), Qt::Key_Return);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->result(), QDialog::Accepted);
  // No file was read, so the record is not sectioned and the plain list of the shown player is
  // written. The unknown plug-in date brings in the [General] block.
  EXPECT_EQ(ReadBytes(dir / "controller.cfg"),
            kHeader + General(dir.App()) +
                Crlf({"k6", "k3D", "k3C", "k2", "kCD", "kCB", "kD0", "kC8", "k1E", "k1F", "k20", "k2C", "k2D", "k2E",
                      "k10", "k11", "k1E", "k1F", "k20", "k2C", "k2D"}));
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(FormControllerTest, SwitchingPlayersShowsEachPlayersValuesAndChangesNone) {
  // A sectioned file together with the plug-in dated 2003 makes "Use DirectX" appear, so that its
  // state can be followed as well.
  WriteBytes(dir / "controller.cfg", Crlf({"[all]", "test=k3d", "[player1]", "autofire=all", "coin=k6", "btn1=k1e",
                                           "[player2]", "autofire=b1", "useMM=1", "coin=k7"}));
  WriteBytes(dir / "controller.vrn", "plug-in");
  ASSERT_TRUE(SetFileModified(dir / "controller.vrn", {2003, 1, 1, 0, 0, 0}));
  auto f = Open();
  QCheckBox* all = Check(f.get(), "chkAutoFire");
  QCheckBox* directX = Check(f.get(), "chkDirectX");
  EXPECT_TRUE(directX->isVisible());
  EXPECT_TRUE(Key(f.get(), 1)->isEnabled());
  EXPECT_EQ(Key(f.get(), 0)->currentText(), QStringLiteral("5"));
  EXPECT_EQ(Key(f.get(), 3)->currentText(), QStringLiteral("null"));  // the file's values, not the default layout
  EXPECT_TRUE(all->isChecked());
  EXPECT_EQ(Boxes(f.get()), std::vector<bool>(13, true));
  // Player 1 has no useMM line, and the default 0 means ticked. Player 2's useMM=1 means unticked.
  EXPECT_TRUE(directX->isChecked());

  Click(f.get(), "optPlayer(1)");
  // Test and services are shared by both players and saved from player 1, so they are locked while
  // player 2 shows. Their value from [all] can still be read.
  EXPECT_FALSE(Key(f.get(), 1)->isEnabled());
  EXPECT_FALSE(Key(f.get(), 2)->isEnabled());
  EXPECT_EQ(Key(f.get(), 0)->currentText(), QStringLiteral("6"));
  EXPECT_EQ(Key(f.get(), 1)->currentText(), QStringLiteral("F3"));
  std::vector<bool> one(13, false);
  one[0] = true;
  EXPECT_EQ(Boxes(f.get()), one);
  EXPECT_FALSE(all->isChecked());
  EXPECT_FALSE(directX->isChecked());

  // The way back shows whether filling the controls for player 2 was mistaken for input: that
  // would have cleared "all" or changed player 1's boxes.
  Click(f.get(), "optPlayer(0)");
  EXPECT_TRUE(Key(f.get(), 1)->isEnabled());
  EXPECT_TRUE(Key(f.get(), 2)->isEnabled());
  EXPECT_TRUE(all->isChecked());
  EXPECT_EQ(Boxes(f.get()), std::vector<bool>(13, true));

  const ControllerSettings& s = f->State().settings;
  ControllerSettings::Flags every;
  every.fill(1);
  EXPECT_EQ(s.AutoFire[0], every);
  // Only the first flag is given; the others, including "all", are zero.
  EXPECT_EQ(s.AutoFire[1], ControllerSettings::Flags{1});
  EXPECT_EQ(s.UseMM[1], 1);
  Click(f.get(), "btnOK");
  const std::string written = ReadBytes(dir / "controller.cfg");
  // Each section starts with auto-fire, followed by useMM and then the keys. Null keys are left
  // out, so coin comes directly after.
  EXPECT_NE(written.find("[player1]\r\nautofire=all\r\ncoin=k6\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("[player2]\r\nautofire=b1\r\nuseMM=1\r\ncoin=k7\r\n"), std::string::npos) << written;
}

TEST_F(FormControllerTest, AutoFireAllTheBoxesAndTheirCaptions) {
  auto f = Open();
  QCheckBox* all = Check(f.get(), "chkAutoFire");
  Click(f.get(), "chkAutoFire");
  EXPECT_EQ(Boxes(f.get()), std::vector<bool>(13, true));
  EXPECT_EQ(f->State().settings.AutoFire[0][kAutoFireAllFlag], 1);

  // Unticking one box clears "all" and leaves the other twelve.
  Click(f.get(), "Check1(2)");
  EXPECT_FALSE(all->isChecked());
  ControllerSettings::Flags expected;
  expected.fill(1);
  expected[2] = expected[kAutoFireAllFlag] = 0;
  EXPECT_EQ(f->State().settings.AutoFire[0], expected);

  // Twelve boxes are on and "all" is off, so the first click ticks everything again and the second
  // one clears everything.
  Click(f.get(), "chkAutoFire");
  Click(f.get(), "chkAutoFire");
  EXPECT_EQ(Boxes(f.get()), std::vector<bool>(13, false));
  EXPECT_EQ(f->State().settings.AutoFire[0], ControllerSettings::Flags{});

  // A caption clicks its box, the caption-less last one too; player 2 untouched.
  Click(f.get(), "lblAuto(0)");
  EXPECT_TRUE(Box(f.get(), 0)->isChecked());
  EXPECT_EQ(f->State().settings.AutoFire[0][0], 1);
  Click(f.get(), "lblAuto(12)");
  EXPECT_EQ(f->State().settings.AutoFire[0][12], 1);
  // With all boxes on, the caption must follow the same rule as the box itself: box 0 goes off and
  // takes "all" with it.
  Click(f.get(), "chkAutoFire");
  Click(f.get(), "lblAuto(0)");
  EXPECT_FALSE(Box(f.get(), 0)->isChecked());
  EXPECT_FALSE(all->isChecked());
  EXPECT_EQ(f->State().settings.AutoFire[0][kAutoFireAllFlag], 0);
  EXPECT_EQ(f->State().settings.AutoFire[1], ControllerSettings::Flags{});
}

TEST_F(FormControllerTest, LayoutsForPlayer2) {
  auto f = Open();
  Click(f.get(), "optPlayer(1)");
  // A key is chosen for a combo first, to show that applying a layout sets this list back too.
  Pick(f.get(), kComboKeyIndex, "A");
  Click(f.get(), "btnDefault(1)");  // Gravis
  std::vector<std::string> shown = Shown(f.get());
  EXPECT_EQ(shown[0], "6");
  EXPECT_EQ(shown[3], "j2b9");
  EXPECT_EQ(shown[4], "j2right");
  EXPECT_EQ(shown[14], "Y");
  EXPECT_EQ(shown[15], "U");
  EXPECT_EQ(Key(f.get(), kComboKeyIndex)->currentIndex(), kLastKeyPosition);
  // The record must follow the lists, since saving works from the record.
  EXPECT_EQ(f->State().settings.KeyAssignment[1][3], FindKeyByName("j2b9"));

  Click(f.get(), "btnDefault(2)");  // Hot Rod
  shown = Shown(f.get());
  EXPECT_EQ(shown[0], "4");
  EXPECT_EQ(shown[13], "[");
  EXPECT_EQ(shown[14], "null");
  EXPECT_EQ(shown[15], "null");
  // The empty slots of a layout hold the first null position, not the last one that untouched
  // slots hold. Both read "null" on the screen.
  EXPECT_EQ(f->State().settings.KeyAssignment[1][14], kFirstNullPosition);
  // The layouts went to player 2 alone, so player 1 still has the keys from the opening.
  Click(f.get(), "optPlayer(0)");
  EXPECT_EQ(Shown(f.get()), kKeyboard1);
}

TEST_F(FormControllerTest, SoulEdgeTakesTheEntryAfterKick) {
  auto f = Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  struct Case {
    const char* kick;
    // The expected index for slot 19 is the table entry directly after the one in slot 18: j1b5
    // gives j1b6 and D gives F. "Mail" is followed by the first null entry.
    int block;
  } cases[] = {{"j1b5", FindKeyByName("j1b6")}, {"D", FindKeyByName("F")}, {"Mail", kFirstNullPosition}};
  for (const auto& c : cases) {
    Pick(f.get(), 18, c.kick);
    Click(f.get(), "btnSoulEdge");
    EXPECT_EQ(Key(f.get(), 19)->currentIndex(), c.block) << c.kick;
    EXPECT_EQ(f->State().settings.KeyAssignment[0][19], c.block) << c.kick;
  }
  // The last position has no entry after it, so slot 19 keeps the Q picked here. The button still
  // moves the focus to that list, which is why the focus is put elsewhere first.
  Key(f.get(), 18)->setCurrentIndex(kLastKeyPosition);
  Pick(f.get(), 19, "Q");
  Key(f.get(), 0)->setFocus();
  Click(f.get(), "btnSoulEdge");
  EXPECT_EQ(Key(f.get(), 19)->currentText(), QStringLiteral("Q"));
  EXPECT_TRUE(Key(f.get(), 19)->hasFocus());
}

TEST_F(FormControllerTest, CombosPanelAddsAssignments) {
  auto f = Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  auto* ok = Find<QPushButton>(f.get(), "btnOK");
  Click(f.get(), "btnCombos");
  EXPECT_TRUE(Find<QWidget>(f.get(), "frmCombos")->isVisible());
  // While the panel shows, Enter has to reach the text boxes, so "Accept" stops being the default
  // button.
  EXPECT_FALSE(ok->isDefault());

  auto* cid = Find<QComboBox>(f.get(), "cmbCID");
  auto* player = Find<QComboBox>(f.get(), "cmbPlayer");
  auto* p1 = Find<QPlainTextEdit>(f.get(), "txtCombo(0)");
  auto* p2 = Find<QPlainTextEdit>(f.get(), "txtCombo(1)");

  // No key: a message and nothing else.
  cid->setCurrentIndex(6);
  Click(f.get(), "btnAdd");
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].title, QStringLiteral("VoRn Front End"));
  EXPECT_EQ(desktop.messages[0].text, QStringLiteral("Please assign a key to the combo 7"));
  EXPECT_TRUE(p1->toPlainText().isEmpty());

  cid->setCurrentIndex(2);
  Pick(f.get(), kComboKeyIndex, "A");
  Click(f.get(), "btnAdd");
  EXPECT_EQ(p1->toPlainText(), QStringLiteral("c3=k1E\n"));
  Pick(f.get(), kComboKeyIndex, "S");
  Click(f.get(), "btnAdd");
  // Adding a combo that already has a line replaces that line. A second one would give the same
  // combo two keys.
  EXPECT_EQ(p1->toPlainText(), QStringLiteral("c3=k1F\n"));
  EXPECT_EQ(p1->textCursor().position(), 1);

  // By text: "c1=" is not in "c11="; a hand-typed "C4=" is found.
  p2->setPlainText(QStringLiteral("c11=k1E\nC4=k2\n"));
  // cmbPlayer chooses the text box that receives the line. It is separate from the player buttons,
  // which stay on player 1.
  player->setCurrentIndex(1);
  cid->setCurrentIndex(0);
  Pick(f.get(), kComboKeyIndex, "j1b5");
  Click(f.get(), "btnAdd");
  EXPECT_EQ(p2->toPlainText(), QStringLiteral("c11=k1E\nC4=k2\nc1=j1b5\n"));
  cid->setCurrentIndex(3);
  Click(f.get(), "btnAdd");
  EXPECT_EQ(p2->toPlainText(), QStringLiteral("c11=k1E\nc4=j1b5\nc1=j1b5\n"));
  // The cursor is put one character into the line that was replaced. "c11=k1E" and its line end
  // take 8 characters, so c4 starts at 8 and the cursor stands at 9. The line typed as "C4=" has
  // also been rewritten in lower case.
  EXPECT_EQ(p2->textCursor().position(), 9);
  EXPECT_EQ(p1->toPlainText(), QStringLiteral("c3=k1F\n"));  // player 1 shown, player 2 changed

  // Enter makes a new line while the panel shows; the dialog stays open.
  Type(f.get(), "txtCombos", QStringLiteral("1=d,,dr,,rb3"));
  QTest::keyClick(Find<QWidget>(f.get(), "txtCombos"), Qt::Key_Return);
  Type(f.get(), "txtCombos", QStringLiteral("2=d"));
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(Find<QPlainTextEdit>(f.get(), "txtCombos")->toPlainText(), QStringLiteral("1=d,,dr,,rb3\n2=d"));

  Click(f.get(), "btnComboHlp");
  // The second message overall: none of the successful additions showed one.
  ASSERT_EQ(desktop.messages.size(), 2u);
  EXPECT_EQ(desktop.messages[1].title, QStringLiteral("Combo Definition"));
  EXPECT_TRUE(desktop.messages[1].text.startsWith(QStringLiteral("You can define up to 32 combos\ncombos are")));

  Click(f.get(), "btnBack");
  EXPECT_FALSE(Find<QWidget>(f.get(), "frmCombos")->isVisible());
  EXPECT_EQ(p1->toPlainText(), QStringLiteral("c3=k1F\n"));  // the texts stay as edited
  // "Back" leaves the focus on a push button, and in a dialog Qt makes a focused auto-default
  // button the default. Once a list has the focus, "Accept" is the default again.
  Key(f.get(), 0)->setFocus();
  EXPECT_TRUE(ok->isDefault());
}

TEST_F(FormControllerTest, AcceptWritesCombosWithCrLfAndCopiesPerGame) {
  std::filesystem::create_directories(dir.path() / "cfg");
  WriteBytes(dir / "controller.cfg", Crlf({"[all]", "usekaillera=1", "[combos]", "1=d,,dr,,rb3", "[player1]",
                                           "coin=k6", "c1=k1e"}));
  // The name is in lower case here and in mixed case in the dialog state test; the client is found
  // either way.
  WriteBytes(dir / "kailleraclient.dll", "client");
  WriteBytes(dir / "controller.vrn", "plug-in");
  // The old date keeps Kaillera on offer, so the value from the file survives the opening.
  ASSERT_TRUE(SetFileModified(dir / "controller.vrn", {2002, 1, 1, 0, 0, 0}));
  auto f = Open(true);
  EXPECT_TRUE(Check(f.get(), "chkKaillera")->isEnabled());
  EXPECT_TRUE(Check(f.get(), "chkKaillera")->isChecked());
  // The boxes work with single line feeds. The CR LF of the file is taken off for showing and put
  // back on saving.
  EXPECT_EQ(Find<QPlainTextEdit>(f.get(), "txtCombos")->toPlainText(), QStringLiteral("1=d,,dr,,rb3\n"));
  EXPECT_EQ(Find<QPlainTextEdit>(f.get(), "txtCombo(0)")->toPlainText(), QStringLiteral("c1=k1e\n"));

  Click(f.get(), "btnCombos");
  // The text already ends with a line end, so the typed definition starts a line of its own. It
  // has no line end itself, which leaves one blank line before [all] in the file.
  Type(f.get(), "txtCombos", QStringLiteral("2=d"));
  Click(f.get(), "btnBack");
  Click(f.get(), "btnOK");
  const std::string written = ReadBytes(dir / "controller.cfg");
  EXPECT_NE(written.find("[combos]\r\n1=d,,dr,,rb3\r\n2=d\r\n\r\n[all]\r\nusekaillera=1\r\n"), std::string::npos)
      << written;
  EXPECT_NE(written.find("c1=k1e\r\n\r\n\r\n"), std::string::npos) << written;
  // The game's copy did not exist before; it is created with the same bytes as the global file.
  EXPECT_EQ(ReadBytes(dir / "cfg/Game_controller.cfg"), written);
}

TEST_F(FormControllerTest, KaillerLineWithoutTheClientIsDroppedOnAccept) {
  WriteBytes(dir / "controller.cfg", Crlf({"[all]", "usekaillera=1", "[player1]", "coin=k6"}));
  auto f = Open();
  EXPECT_FALSE(Check(f.get(), "chkKaillera")->isEnabled());
  EXPECT_FALSE(Check(f.get(), "chkKaillera")->isChecked());
  // Nothing is changed by hand. Opening without the client has already set the value to 0, and the
  // writer leaves a 0 out.
  Click(f.get(), "btnOK");
  EXPECT_EQ(ReadBytes(dir / "controller.cfg").find("usekaillera"), std::string::npos);
}

TEST_F(FormControllerTest, CloseWritesNothing) {
  std::filesystem::create_directories(dir.path() / "cfg");
  // The two files differ in the coin key, so the list shows which one was read.
  const std::string global = Crlf({"[player1]", "coin=k6"});
  const std::string own = Crlf({"[player1]", "coin=k7"});
  WriteBytes(dir / "controller.cfg", global);
  WriteBytes(dir / "cfg/Game_controller.cfg", own);
  for (const char* how : {"btnClose", "Escape"}) {
    auto f = Open(true);
    EXPECT_EQ(Key(f.get(), 0)->currentText(), QStringLiteral("6"));  // the game's own copy
    // A layout, auto-fire and a definition are changed, so that a write would be seen as a
    // difference in the files.
    Click(f.get(), "btnDefault(3)");
    Click(f.get(), "chkAutoFire");
    Find<QPlainTextEdit>(f.get(), "txtCombos")->setPlainText(QStringLiteral("1=d"));
    if (std::string(how) == "Escape") {
      // Escape goes to a key list instead of the form, so the list has to let it through to the
      // dialog.
      QTest::keyClick(Key(f.get(), 0), Qt::Key_Escape);
    } else {
      Click(f.get(), how);
    }
    EXPECT_FALSE(f->isVisible()) << how;
    EXPECT_EQ(f->result(), QDialog::Rejected) << how;
    EXPECT_EQ(ReadBytes(dir / "controller.cfg"), global) << how;
    EXPECT_EQ(ReadBytes(dir / "cfg/Game_controller.cfg"), own) << how;
  }
}

TEST_F(FormControllerTest, ALineHoldingABracketIsRefusedAndNothingWritten) {
  const std::string file = Crlf({"[combos]", "1=d,,dr,,rb3", "[player1]", "coin=k6", "[player2]", "up=k2"});
  WriteBytes(dir / "controller.cfg", file);
  auto f = Open();
  Click(f.get(), "btnCombos");
  // Written out as they stand, these lines would form a real header with a key below it. The next
  // reading would then give player 2 the key k1 for up.
  Type(f.get(), "txtCombo(0)", QStringLiteral("[player2]\nup=k1\n"));
  Click(f.get(), "btnBack");
  Click(f.get(), "btnOK");
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].title, QStringLiteral("VoRn Front End"));
  EXPECT_TRUE(desktop.messages[0].text.contains(QStringLiteral("\"[player2]\" in \"Player 1: Combos\"")));
  EXPECT_TRUE(desktop.messages[0].text.contains(QStringLiteral("section header")));
  EXPECT_EQ(ReadBytes(dir / "controller.cfg"), file);
  EXPECT_TRUE(f->isVisible());
  auto* box = Find<QPlainTextEdit>(f.get(), "txtCombo(0)");
  // "Back" had closed the panel. The refusal opens it again and selects the offending line, so the
  // user can type over it.
  EXPECT_TRUE(Find<QWidget>(f.get(), "frmCombos")->isVisible());
  EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("[player2]"));
  // The name "1" belongs to k2, the value read from the file: the typed up=k1 has not reached
  // player 2.
  EXPECT_EQ(f->State().settings.KeyAssignment[1][7], FindKeyByName("1"));

  // Mended, the same Accept writes and closes.
  box->setPlainText(QStringLiteral("c2=k1\n"));
  Click(f.get(), "btnBack");
  Click(f.get(), "btnOK");
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_NE(ReadBytes(dir / "controller.cfg").find("c2=k1\r\n"), std::string::npos);
}

TEST_F(FormControllerTest, AGlobalFileThatCannotBeWrittenIsReported) {
  std::filesystem::create_directories(dir.path() / "cfg");
  WriteBytes(dir / "controller.cfg", "k6\r\n");
  // The file can still be read at opening, so the failure comes only when "Accept" tries to write.
  std::filesystem::permissions(dir / "controller.cfg", std::filesystem::perms::owner_read);
  WriteBytes(dir / "cfg/Game_controller.cfg", "k7\r\n");
  auto f = Open(true);
  Click(f.get(), "btnOK");
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].title, QStringLiteral("VoRn Front End"));
  EXPECT_EQ(desktop.messages[0].text, Q(dir / "controller.cfg") + QStringLiteral(" could not be written (read-only)."));
  // The failure is reported, but the dialog still ends as accepted.
  EXPECT_EQ(f->result(), QDialog::Accepted);
  // The game's copy is left alone as well, so it does not get values the global file lacks.
  EXPECT_EQ(ReadBytes(dir / "cfg/Game_controller.cfg"), "k7\r\n");
}

// While the main area shows, Enter is "Accept" wherever the focus is but on
// a push button: the graphical player and auto-fire buttons neither swallow
// it nor toggle.
TEST_F(FormControllerTest, EnterAcceptsWhereverTheFocusIsOnTheMainArea) {
  // Each entry puts the focus somewhere in its own way; the same Return key and the same checks
  // follow for all of them.
  struct Case {
    const char* what;
    std::function<void(QWidget*)> focus;
  } cases[] = {
      {"Player 2 clicked", [this](QWidget* f) { Click(f, "optPlayer(1)"); }},
      {"Alt+2",
       [](QWidget* f) {
         // A mnemonic presses the button with a short animation, so the new state arrives a little
         // later and has to be waited for.
         QTest::keyClick(f, Qt::Key_2, Qt::AltModifier);
         EXPECT_TRUE(test::WaitFor([f] { return Find<QAbstractButton>(f, "optPlayer(1)")->isChecked(); }));
       }},
      {"Player 1", [](QWidget* f) { Find<QWidget>(f, "optPlayer(0)")->setFocus(); }},
      {"auto-fire box", [](QWidget* f) { Find<QWidget>(f, "Check1(0)")->setFocus(); }},
      {"Auto Fire All", [](QWidget* f) { Find<QWidget>(f, "chkAutoFire")->setFocus(); }},
      {"a key list", [this](QWidget* f) { Key(f, 12)->setFocus(); }},
      {"a layout, then a list", [this](QWidget* f) {
         // The layout button becomes the default while it has the focus. Moving on to a list must
         // give that role back to "Accept".
         Find<QWidget>(f, "btnDefault(3)")->setFocus();
         Key(f, 0)->setFocus();
       }},
  };
  for (const Case& c : cases) {
    // From the second case on, the form reads what the case before has saved. That is a plain list
    // without auto-fire, so the boxes start empty again.
    auto f = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    c.focus(f.get());
    // The key goes to the widget that really holds the focus, as from a keyboard. After a click or
    // a shortcut the test does not have to know which one that is.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << c.what;
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_EQ(f->result(), QDialog::Accepted) << c.what;
    EXPECT_FALSE(f->isVisible()) << c.what;
    EXPECT_EQ(Boxes(f.get()), std::vector<bool>(13, false)) << c.what;
    EXPECT_EQ(ReadBytes(dir / "controller.cfg").find("b1"), std::string::npos) << c.what;  // no auto-fire
  }
}

// Enter on a focused push button presses that button: "Close" discards, a
// layout or "Soul Edge" changes the lists and the dialog stays, "&Combos"
// opens its panel.
TEST_F(FormControllerTest, EnterPressesTheFocusedPushButton) {
  std::filesystem::create_directories(dir.path() / "cfg");
  const std::string global = Crlf({"[player1]", "coin=k6"});
  const std::string own = Crlf({"[player1]", "coin=k7"});
  struct Case {
    const char* button;
    bool closes;
    // Runs on the form after the key press, whether it is still open or not.
    std::function<void(QWidget*)> check;  // what the button did
  } cases[] = {
      {"btnClose", true, [](QWidget* f) { EXPECT_EQ(static_cast<QDialog*>(f)->result(), QDialog::Rejected); }},
      {"btnDefault(3)", false,
       [this](QWidget* f) {
         // Layout 3 for player 1, compared by position and not by text, because several positions
         // can show "null".
         const ControllerSettings::Slots sw = LayoutAssignment(0, 3);
         for (int i = 0; i < kSlotCount; ++i) EXPECT_EQ(Key(f, i)->currentIndex(), sw[i]) << i;
       }},
      {"btnSoulEdge", false, [this](QWidget* f) { EXPECT_EQ(Key(f, 19)->currentText(), QStringLiteral("F")); }},
      {"btnCombos", false, [](QWidget* f) { EXPECT_TRUE(Find<QWidget>(f, "frmCombos")->isVisible()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Both files are written anew for each case, so a case that wrongly saves does not spoil the
    // next one.
    WriteBytes(dir / "controller.cfg", global);
    WriteBytes(dir / "cfg/Game_controller.cfg", own);
    auto f = Open(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    Pick(f.get(), 18, "D");       // "Soul Edge" takes the entry after it
    Click(f.get(), "chkAutoFire");  // a change "Close" must not write
    auto* button = Find<QWidget>(f.get(), c.button);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(f->isVisible(), !c.closes);
    c.check(f.get());
    EXPECT_EQ(ReadBytes(dir / "controller.cfg"), global);
    EXPECT_EQ(ReadBytes(dir / "cfg/Game_controller.cfg"), own);
  }
}

// The dialog opens on its first control in reading order, not on "Accept":
// Space at once writes nothing.
TEST_F(FormControllerTest, OpensOnTheFirstControlAndSpaceWritesNothing) {
  auto f = Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->objectName(), QStringLiteral("optPlayer(0)"));
  // Space presses the focused button. On "Accept" it would create the file; here it selects the
  // player who is already selected.
  QTest::keyClick(focused, Qt::Key_Space);
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(std::filesystem::exists(dir / "controller.cfg"));
  EXPECT_TRUE(Find<QAbstractButton>(f.get(), "optPlayer(0)")->isChecked());
}

// "&Combos" puts the focus in the definitions; "<< &Back" returns it to
// "&Combos", and Enter on a list of the main area is "Accept".
TEST_F(FormControllerTest, TheCombosPanelTakesTheFocusAndBackLeavesEnterToAccept) {
  // The panel is opened and closed once by mnemonics and once by mouse, as the two can leave the
  // focus in different places.
  for (bool byKeys : {true, false}) {
    // The file is sectioned on purpose: saved as a plain list, it would lose the definitions
    // checked at the end.
    WriteBytes(dir / "controller.cfg", Crlf({"[player1]", "coin=k6"}));
    auto f = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    auto* panel = Find<QWidget>(f.get(), "frmCombos");
    auto* combos = Find<QPlainTextEdit>(f.get(), "txtCombos");
    if (byKeys) {
      QTest::keyClick(f.get(), Qt::Key_C, Qt::AltModifier);
    } else {
      Click(f.get(), "btnCombos");
    }
    ASSERT_TRUE(test::WaitFor([&] { return panel->isVisible(); })) << byKeys;  // a mnemonic clicks animated
    EXPECT_TRUE(combos->hasFocus()) << byKeys;
    QTest::keyClicks(combos, QStringLiteral("1=d"));
    QTest::keyClick(combos, Qt::Key_Return);
    EXPECT_EQ(combos->toPlainText(), QStringLiteral("1=d\n")) << byKeys;
    if (byKeys) {
      QTest::keyClick(combos, Qt::Key_B, Qt::AltModifier);
    } else {
      Click(f.get(), "btnBack");
    }
    ASSERT_TRUE(test::WaitFor([&] { return !panel->isVisible(); })) << byKeys;
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>(f.get(), "btnCombos")) << byKeys;
    Key(f.get(), 3)->setFocus();
    // "&Combos" had the focus a moment ago. If it were still the default button, this Enter would
    // open the panel again instead of accepting.
    QTest::keyClick(Key(f.get(), 3), Qt::Key_Return);
    EXPECT_FALSE(panel->isVisible()) << byKeys;
    EXPECT_EQ(f->result(), QDialog::Accepted) << byKeys;
    EXPECT_NE(ReadBytes(dir / "controller.cfg").find("1=d"), std::string::npos) << byKeys;
  }
}

// Row by row, left to right, whatever order the controls were made in: the
// players (one stop, as an option group) start the top row, each row of
// auto-fire boxes comes before its row of lists, the layouts end it all.
// Disabled "Use Kaillera" and hidden "Use DirectX" take no stop.
TEST_F(FormControllerTest, TabFollowsTheReadingOrder) {
  auto f = Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  // The indices jump because they follow the slots and not the screen. The hidden combos panel
  // adds no stops either, since Tab passes over invisible widgets.
  EXPECT_EQ(test::TabCycle(Find<QWidget>(f.get(), "optPlayer(0)")),
            (std::vector<std::string>{
                "optPlayer(0)", "cmbKey(0)",   "cmbKey(1)",    "cmbKey(2)",     "cmbKey(3)",     "Check1(0)",
                "Check1(1)",    "Check1(2)",   "Check1(6)",    "cmbKey(8)",     "cmbKey(9)",     "cmbKey(10)",
                "cmbKey(14)",   "cmbKey(7)",   "Check1(3)",    "Check1(4)",     "Check1(5)",     "Check1(7)",
                "cmbKey(5)",    "cmbKey(4)",   "cmbKey(11)",   "cmbKey(12)",    "cmbKey(13)",    "cmbKey(15)",
                "cmbKey(6)",    "cmbKey(16)",  "cmbKey(17)",   "cmbKey(18)",    "cmbKey(19)",    "cmbKey(20)",
                "btnCombos",    "Check1(8)",   "Check1(9)",    "Check1(10)",    "Check1(11)",    "Check1(12)",
                "btnSoulEdge",  "chkAutoFire", "btnOK",        "btnClose",      "btnDefault(0)", "btnDefault(1)",
                "btnDefault(3)", "btnDefault(4)", "btnDefault(2)"}));
}

// Definitions of blanks alone are no combos, on the first save as on the next:
// no "[combos]" section and no assignments, whatever the players' boxes hold.
TEST_F(FormControllerTest, BlankCombosAreNoCombosOnEverySave) {
  WriteBytes(dir / "controller.cfg", Crlf({"[combos]", "1=d", "[player1]", "coin=k6", "c1=k1e"}));
  std::string saves[2];
  for (int n = 0; n < 2; ++n) {
    auto f = Open();
    // Only the first round blanks the definitions. The second opens the file saved by the first
    // and accepts it unchanged.
    if (n == 0) Find<QPlainTextEdit>(f.get(), "txtCombos")->setPlainText(QStringLiteral("  \n \n\n"));
    Click(f.get(), "btnOK");
    saves[n] = ReadBytes(dir / "controller.cfg");
  }
  EXPECT_EQ(saves[0].find("[combos]"), std::string::npos) << saves[0];
  // The assignment was still in player 1's box, but without a definition it is not written.
  EXPECT_EQ(saves[0].find("c1="), std::string::npos) << saves[0];
  EXPECT_EQ(saves[1], saves[0]);
}

TEST_F(FormControllerTest, TheCreditOpensItsAddress) {
  auto f = Open();
  Click(f.get(), "lblCredits(0)");
  ASSERT_EQ(desktop.opened.size(), 1u);
  // The address is compared with the label's own tooltip, so it does not have to be repeated here.
  EXPECT_EQ(desktop.opened[0], Find<QLabel>(f.get(), "lblCredits(0)")->toolTip());
  EXPECT_TRUE(desktop.opened[0].startsWith(QStringLiteral("https://")));
  Click(f.get(), "Label5");  // not the credit's
  EXPECT_EQ(desktop.opened.size(), 1u);
}

TEST_F(FormControllerTest, TidyInBothStates) {
  WriteBytes(dir / "controller.cfg", Crlf({"[player1]", "coin=k6"}));
  WriteBytes(dir / "controller.vrn", "plug-in");
  // With the new date "Use DirectX" is visible, so its place is included in the layout check.
  ASSERT_TRUE(SetFileModified(dir / "controller.vrn", {2003, 1, 1, 0, 0, 0}));
  auto f = Open();
  test::ExpectTidyLayout(*f);
  // Pictures are saved only when this variable names a folder; otherwise the test just checks the
  // layout.
  const QString shots = qEnvironmentVariable("VORNFE_SHOTS");
  if (!shots.isEmpty()) f->grab().save(shots + QStringLiteral("/formController.png"));
  Click(f.get(), "btnCombos");
  // Checked a second time because the open panel brings in controls that were hidden before.
  test::ExpectTidyLayout(*f);
  if (!shots.isEmpty()) f->grab().save(shots + QStringLiteral("/formController-combos.png"));
}

}  // namespace
}  // namespace vorn
