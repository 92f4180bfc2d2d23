/*
 * Drives a FormConfig dialog as a user would and checks what it shows, what it writes to vorn.cfg
 * and what it keeps in the settings store. A test sets up a Fixture, prepares files, stored
 * settings and the location in it, and hands it to the dialog, whose controls are then found by
 * object name. That preparation has to come before the dialog is constructed, because the loaded
 * values are expected in the controls straight away. Menu choices, folder answers and error
 * messages pass through the fake desktop, so a test can set the answer beforehand and inspect the
 * request afterwards.
 */
#include "coreopts/formconfig_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <optional>
#include <utility>
#include <vector>

#include "common/platform/platform.h"
#include "common/qtext_qt.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "formkit/layout_check.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

using test::Find;

// Check1 and Text1 share their index: box 4 is the switch and Text1 4 the number beside it. The
// tests use number boxes at 2, 4, 8 and 11.
QCheckBox* Check1(QWidget* f, int i) { return Find<QCheckBox>(f, test::Indexed("Check1", i)); }
QLineEdit* Text1(QWidget* f, int i) { return Find<QLineEdit>(f, test::Indexed("Text1", i)); }

// Declared before the form in a test, so the form is destroyed first, while the folder, store and
// desktop it was given still exist.
struct Fixture {
  TempDir dir;
  MemorySettingsStore store;
  // Initialised from dir, which must therefore stay declared above it. With the flag off the
  // dialog uses vorn.cfg; tests that need a game's own file assign a new value with the flag on
  // and the game's name.
  ConfigLocation where{dir.App(), false, ""};
  test::FakeDesktop desktop;
};

TEST(FormConfig, WindowAndControlsForRelease05) {
  if (vorn::test::UnderWine()) GTEST_SKIP() << "Wine draws MS Sans Serif with a wider font of its own, so rows measure otherwise";
  Fixture fx;
  FormConfig form(fx.where, "0.5", fx.store, fx.desktop);
  EXPECT_EQ(form.objectName(), QStringLiteral("formConfig"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorn Config"));
  // The mask strips the hint bits, so the window type is compared by itself.
  EXPECT_EQ(form.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());  // not resizable
  // Lower bounds, not exact sizes: a layout that needs more room still passes.
  EXPECT_GE(form.width(), 376);
  EXPECT_GE(form.height(), 220);
  test::ExpectTidyLayout(form);

  // The folder holds no vorn.cfg here, so these are the states the dialog falls back on when there
  // is nothing to load.
  const struct {
    const char* name;
    const char* caption;
    bool on;
  } checks[] = {
      {"Check1(0)", "Use Sound", true},          {"Check1(1)", "Filter Enable", false},
      {"Check1(2)", "Filter Cutoff:", false},    {"Check1(3)", "Surround Lite Enable", false},
      {"Check1(4)", "Surround Lite Multiplier:", false}, {"Check1(5)", "Stereo Exciter", false},
      {"Check1(6)", "Use Fast Memory", true},    {"Check1(7)", "Use Fast RAM Lookup", true},
      {"Check1(8)", "Code Buffer Size:", true},  {"Check1(9)", "Use Interpreter", false},
      {"Check1(10)", "Use Fast Geometry", true}, {"Check1(11)", "Trop Buffer Size:", true},
      {"Check1(12)", "Disable Self-Modifer Check", false}, {"Check2", "List Only Available Roms", false},
  };
  for (const auto& c : checks) {
    auto* box = Find<QCheckBox>(&form, c.name);
    // Ends the test before a null pointer would be dereferenced below.
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), Q(c.caption)) << c.name;
    EXPECT_EQ(box->isChecked(), c.on) << c.name;
    // The form is not shown in this test, so isVisible() would be false for every control;
    // isVisibleTo asks whether the control would appear if the form did.
    EXPECT_TRUE(box->isVisibleTo(&form)) << c.name;
  }
  // Hidden, yet still present: the lookup by name has to succeed on every release.
  EXPECT_FALSE(Find(&form, "Check3")->isVisibleTo(&form));
  // A number is shown even while its option is off: 22050 and 40 stand beside unticked boxes 2 and
  // 4, and 8192 beside ticked 8 and 11.
  const std::pair<int, const char*> numbers[] = {{2, "22050"}, {4, "40"}, {8, "8192"}, {11, "8192"}};
  for (auto [i, text] : numbers) {
    EXPECT_EQ(Text1(&form, i)->text(), Q(text));
    EXPECT_TRUE(Text1(&form, i)->isVisibleTo(&form));
    // To the right of its own box, on the same row.
    EXPECT_EQ(Text1(&form, i)->y(), Check1(&form, i)->y());
    // QRect::right() is x + width - 1, the last pixel inside the box, so a text box that touches
    // its check box is accepted.
    EXPECT_GE(Text1(&form, i)->x(), Check1(&form, i)->geometry().right());
  }
  // App() is joined to the name with no separator between them. This is the plain path; after a
  // reset the short form of the same folder is expected instead.
  EXPECT_EQ(Find<QLineEdit>(&form, "txtPath")->text(), Q(fx.dir.App() + "roms"));
  EXPECT_EQ(Find<QLabel>(&form, "Label1")->text(), QStringLiteral("Roms directory:"));
  EXPECT_EQ(Find<QPushButton>(&form, "Command1")->text(), QStringLiteral("Accept"));
  EXPECT_TRUE(Find<QPushButton>(&form, "Command1")->isDefault());
  EXPECT_EQ(Find<QPushButton>(&form, "Command2")->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(Find<QPushButton>(&form, "Command3")->text(), QStringLiteral("..."));
  EXPECT_EQ(Find<QPushButton>(&form, "Command4")->text(), QStringLiteral("Reset to Default"));
  auto* menu = Find<QMenu>(&form, "mnuDefaults");
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->objectName(), QStringLiteral("mnuDefault(0)"));
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Use Default Settings"));
  EXPECT_EQ(menu->actions()[1]->objectName(), QStringLiteral("mnuDefault(1)"));
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Strider 2 (USA) Settings"));

  // Two columns, top to bottom; the folder row, the list switch, the rule and the buttons below.
  for (int i = 1; i <= 5; ++i) {
    // Boxes 1 to 5 sit further right than box 0, so they are indented below "Use Sound".
    EXPECT_GT(Check1(&form, i)->x(), Check1(&form, 0)->x());
    EXPECT_GT(Check1(&form, i)->y(), Check1(&form, i - 1)->y());
  }
  // Box 6 starts the right column, level with box 0.
  EXPECT_EQ(Check1(&form, 6)->y(), Check1(&form, 0)->y());
  for (int i = 6; i <= 12; ++i) {
    // The whole right column must clear the number box of "Surround Lite Multiplier:" in the left
    // one.
    EXPECT_GT(Check1(&form, i)->x(), Text1(&form, 4)->geometry().right());
    // Box 6 is left out because its predecessor, box 5, is at the foot of the left column and so
    // lies lower.
    if (i > 6) {
      EXPECT_GT(Check1(&form, i)->y(), Check1(&form, i - 1)->y());
    }
  }
  const int label = Find(&form, "Label1")->y(), path = Find(&form, "txtPath")->y();
  EXPECT_GT(label, Check1(&form, 12)->geometry().bottom());
  EXPECT_GT(path, label);
  EXPECT_EQ(Find(&form, "Command3")->y(), path);
  EXPECT_GT(Find(&form, "Command3")->x(), Find(&form, "txtPath")->geometry().right());
  EXPECT_GT(Find(&form, "Check2")->y(), path);
  EXPECT_GT(Find(&form, "Frame1")->y(), Find(&form, "Check2")->geometry().bottom());
  EXPECT_GT(Find(&form, "Command1")->y(), Find(&form, "Frame1")->y());
  EXPECT_LT(Find(&form, "Command4")->x(), Find(&form, "Command1")->x());
  EXPECT_LT(Find(&form, "Command1")->x(), Find(&form, "Command2")->x());
}

// The trainer box needs both release 0.9 and the trainer's file. The second case lacks the file
// and the third has it under 1.1; both expect the box hidden.
TEST(FormConfig, LaterReleasesShowOnlySlowGeometryAndTheTrainerBoxFor09) {
  const struct {
    const char* ver;
    bool trainerFile, trainerShown;
  } cases[] = {{"0.9", true, true}, {"0.9", false, false}, {"1.1", true, false}, {"1.0", false, false}};
  for (const auto& c : cases) {
    Fixture fx;
    // Written before the form exists. Its presence is all that differs between the two 0.9 cases,
    // and two bytes of content are enough.
    if (c.trainerFile) WriteBytes(fx.dir / "Vorn 0.9 Trainer.exe", "MZ");
    FormConfig form(fx.where, c.ver, fx.store, fx.desktop);
    // Box 10 is the one absentee from the range 6 to 12: it stays and moves to the top of the
    // right column.
    for (int i : {6, 7, 8, 9, 11, 12}) EXPECT_FALSE(Check1(&form, i)->isVisibleTo(&form)) << c.ver << " " << i;
    for (int i : {8, 11}) EXPECT_FALSE(Text1(&form, i)->isVisibleTo(&form));
    for (int i : {0, 1, 2, 3, 4, 5}) EXPECT_TRUE(Check1(&form, i)->isVisibleTo(&form));
    QCheckBox* geometry = Check1(&form, 10);
    EXPECT_TRUE(geometry->isVisibleTo(&form));
    // The same control as "Use Fast Geometry" on 0.5, with the sense turned round: ticked there by
    // default, unticked here. Code that touches box 10 has to take the release into account.
    EXPECT_EQ(geometry->text(), QStringLiteral("Use Slow Geometry"));
    EXPECT_FALSE(geometry->isChecked());
    EXPECT_EQ(geometry->y(), Check1(&form, 0)->y());  // the top of the right column
    auto* trainer = Find<QCheckBox>(&form, "Check3");
    EXPECT_EQ(trainer->isVisibleTo(&form), c.trainerShown) << c.ver;
    EXPECT_EQ(trainer->text(), QStringLiteral("Auto Start Trainer"));
    if (c.trainerShown) {
      // In the place of "Use Fast RAM Lookup": the second row of the right column.
      EXPECT_EQ(trainer->x(), geometry->x());
      EXPECT_EQ(trainer->y(), Check1(&form, 1)->y());
    }
    test::ExpectTidyLayout(form);
  }
}

// The global file turns sound off and the game's file does not mention it. A ticked "Use Sound"
// therefore shows that the game's file replaces the global one and is not laid over it.
TEST(FormConfig, LoadShowsTheFileInUseAndBothSettings) {
  Fixture fx;
  fx.where = {fx.dir.App(), true, "11 Strider 2 (USA)"};
  WriteBytes(fx.dir / "vorn.cfg", "--use-sound=no\r\n");
  WriteBytes(fx.dir / "cfg/11 Strider 2 (USA)_vorn.cfg",
             "--code-buffer-size=16384\r\n--sound-filter-cutoff=30000\r\n--roms-directory=\"/My Roms\"\r\n"
             "--use-slow-geometry=yes\r\n");
  // "0" differs from what the list switch shows without a stored value, which is ticked, so an
  // unticked box proves that the store was read.
  fx.store.Set("Settings", "ListAvailableGames", "0");
  fx.store.Set("Settings", "StartTrainer", "1");
  FormConfig form(fx.where, "0.5", fx.store, fx.desktop);
  EXPECT_TRUE(Check1(&form, 0)->isChecked());          // the global file was not read
  EXPECT_EQ(Text1(&form, 8)->text(), QStringLiteral("16384"));  // text from a file is not cut to 4
  EXPECT_EQ(Text1(&form, 2)->text(), QStringLiteral("30000"));
  // The file has a cutoff but no line for the switch, and box 2 is off by default: loading the
  // number is what ticks it. No multiplier is given, so box 4 stays off.
  EXPECT_TRUE(Check1(&form, 2)->isChecked());
  EXPECT_FALSE(Check1(&form, 4)->isChecked());
  EXPECT_TRUE(Check1(&form, 10)->isChecked());
  // The quotes round the value are dropped and the letters come out in lower case.
  EXPECT_EQ(Find<QLineEdit>(&form, "txtPath")->text(), QStringLiteral("/my roms"));
  EXPECT_FALSE(Find<QCheckBox>(&form, "Check2")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(&form, "Check3")->isChecked());  // hidden, still held
}

TEST(FormConfig, NumberBoxesTakeTypedDigitsOnly) {
  Fixture fx;
  FormConfig form(fx.where, "0.5", fx.store, fx.desktop);
  form.show();
  QLineEdit* box = Text1(&form, 4);
  QCheckBox* check = Check1(&form, 4);
  box->setFocus();
  // Gaining focus selects the whole text, as a later test checks. Without this and the move to the
  // end, the first digit would replace "40" where the test wants "405".
  box->deselect();
  box->end(false);
  // A refused key must change neither the text nor the switch, which is checked after the whole
  // series.
  for (const char* typed : {"a", "-", " ", "+", "."}) QTest::keyClicks(box, QString::fromUtf8(typed));
  EXPECT_EQ(box->text(), QStringLiteral("40"));
  EXPECT_FALSE(check->isChecked());

  // The clipboard holds digits only, so it is pasting itself that is refused, not the characters.
  // Both common paste keys are tried.
  QApplication::clipboard()->setText(QStringLiteral("123"));
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(box->text(), QStringLiteral("40"));
  EXPECT_FALSE(check->isChecked());

  QTest::keyClicks(box, QStringLiteral("5"));
  EXPECT_EQ(box->text(), QStringLiteral("405"));
  EXPECT_TRUE(check->isChecked());  // typing turns its option on
  // "6" fits as the fourth character after "405" and "7" is dropped.
  QTest::keyClicks(box, QStringLiteral("67"));
  EXPECT_EQ(box->text(), QStringLiteral("4056"));  // four typed characters at most
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), QStringLiteral("405"));
  QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);  // cut does nothing either
  // Cut is tried once more with something to cut. The selection must survive it too, since the "9"
  // typed next is expected to replace all of "405".
  box->selectAll();
  QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(box->text(), QStringLiteral("405"));
  QTest::keyClicks(box, QStringLiteral("9"));  // typing replaces a selection
  EXPECT_EQ(box->text(), QStringLiteral("9"));

  QLineEdit* cutoff = Text1(&form, 2);
  cutoff->setFocus();
  cutoff->selectAll();
  // The cutoff box takes five typed characters where the others tested here take four: "1234567"
  // stops at "12345".
  QTest::keyClicks(cutoff, QStringLiteral("1234567"));
  EXPECT_EQ(cutoff->text(), QStringLiteral("12345"));
  EXPECT_TRUE(Check1(&form, 2)->isChecked());

  // Clearing a box turns its option on as well.
  QLineEdit* code = Text1(&form, 8);
  // On by default, so it is switched off first; otherwise the tick at the end would prove nothing.
  Check1(&form, 8)->setChecked(false);
  code->setFocus();
  code->end(false);
  // Four presses remove "8192" one digit at a time.
  for (int i = 0; i < 4; ++i) QTest::keyClick(code, Qt::Key_Backspace);
  EXPECT_EQ(code->text(), QString());
  EXPECT_TRUE(Check1(&form, 8)->isChecked());
}

TEST(FormConfig, TextBoxesSelectAllOnFocus) {
  Fixture fx;
  FormConfig form(fx.where, "0.5", fx.store, fx.desktop);
  for (const char* name : {"Text1(2)", "Text1(11)", "txtPath"}) {
    auto* box = Find<QLineEdit>(&form, name);
    box->deselect();
    // Qt's own line edit selects its text on Tab focus but not on a mouse click, so the mouse
    // reason shows that the dialog does the selecting. Sending the event by hand avoids having to
    // show the form.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(box, &in);
    // Lets a selection that was queued during the focus event take place before it is checked.
    QApplication::processEvents();
    EXPECT_EQ(box->selectedText(), box->text()) << name;
    // With an empty box the comparison above would hold even if nothing had been selected.
    EXPECT_FALSE(box->text().isEmpty());
  }
}

TEST(FormConfig, ResetAppliesDefaultsThenPopsTheMenuBelowTheButton) {
  Fixture fx;
  // Each of the three values differs from its default, so the reset has something to undo.
  WriteBytes(fx.dir / "vorn.cfg", "--sound-filter-cutoff=30000\r\n--use-sound=no\r\n--use-interpreter=yes\r\n");
  FormConfig form(fx.where, "0.5", fx.store, fx.desktop);
  // Loading 30000 ticked this box. With it off, a tick after the reset can come only from the
  // number changing to 22050.
  Check1(&form, 2)->setChecked(false);  // "30000" shown, its box off
  Check1(&form, 12)->setChecked(true);
  Find<QLineEdit>(&form, "txtPath")->setText(QStringLiteral("/elsewhere"));
  Find<QCheckBox>(&form, "Check2")->setChecked(false);

  auto* reset = Find<QPushButton>(&form, "Command4");
  // No popup choice has been set, yet the defaults are expected below: they are applied by the
  // click itself, not by picking an entry.
  QTest::mouseClick(reset, Qt::LeftButton);  // the menu is dismissed
  ASSERT_TRUE(fx.desktop.popupAt);
  // The lower left corner of the button in screen coordinates.
  EXPECT_EQ(*fx.desktop.popupAt, reset->mapToGlobal(QPoint(0, reset->height())));
  // The same states as in a fresh 0.5 dialog except for index 2, which the changed cutoff turns on
  // after the preset has switched it off.
  const bool defaults[] = {true, false, true, false, false, false, true, true, true, false, true, true, false};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(Check1(&form, i)->isChecked(), defaults[i]) << i;
  EXPECT_EQ(Text1(&form, 2)->text(), QStringLiteral("22050"));  // changed from 30000: "Filter Cutoff:" on
  EXPECT_EQ(Find<QLineEdit>(&form, "txtPath")->text(), Q(platform::ShortPath(fx.dir.App() + "roms")));
  EXPECT_FALSE(Find<QCheckBox>(&form, "Check2")->isChecked());  // not touched by a preset

  // Entries count from 0, so 1 is "Strider 2 (USA) Settings". This click also clears box 2, ticked
  // by the first one.
  fx.desktop.popupChoice = 1;
  QTest::mouseClick(reset, Qt::LeftButton);
  EXPECT_TRUE(Check1(&form, 9)->isChecked());    // "Use Interpreter"
  EXPECT_FALSE(Check1(&form, 10)->isChecked());  // "Use Fast Geometry" off for Strider 2 on 0.5
  EXPECT_FALSE(Check1(&form, 2)->isChecked());   // "22050" already shown: no change this time
}

TEST(FormConfig, StriderPresetOnLaterReleaseTurnsSlowGeometryOn) {
  Fixture fx;
  FormConfig form(fx.where, "1.1", fx.store, fx.desktop);
  fx.desktop.popupChoice = 1;
  QTest::mouseClick(Find<QPushButton>(&form, "Command4"), Qt::LeftButton);
  // Box 10 means slow geometry here, so ticked says the same as the unticked "Use Fast Geometry"
  // that the preset gives on 0.5.
  EXPECT_TRUE(Check1(&form, 10)->isChecked());
  EXPECT_TRUE(Check1(&form, 9)->isChecked());
}

TEST(FormConfig, BrowseFillsTheShortFormAndCancelKeepsTheFolder) {
  Fixture fx;
  FormConfig form(fx.where, "0.5", fx.store, fx.desktop);
  auto* path = Find<QLineEdit>(&form, "txtPath");
  const std::string folder = fx.dir / "My Roms";
  // The folder is really created, since a short name belongs to a directory entry on disk.
  std::filesystem::create_directories(folder);
  fx.desktop.folderAnswer = Q(folder);
  QTest::mouseClick(Find<QPushButton>(&form, "Command3"), Qt::LeftButton);
  EXPECT_EQ(fx.desktop.folderPrompts.back(), QStringLiteral("Select the desired folder:"));
  EXPECT_EQ(path->text(), Q(platform::ShortPath(folder)));

  // An empty answer stands for a cancelled folder choice and must leave the text as it was.
  fx.desktop.folderAnswer.clear();
  QTest::mouseClick(Find<QPushButton>(&form, "Command3"), Qt::LeftButton);
  EXPECT_EQ(path->text(), Q(platform::ShortPath(folder)));
}

TEST(FormConfig, AcceptWithGameSettingReplacesTheGamesCopy) {
  Fixture fx;
  test::ScopedClock clock({2026, 12, 15, 14, 5, 9});
  fx.where = {fx.dir.App(), true, "11 Strider 2 (USA)"};
  const std::string own = fx.dir / "cfg/11 Strider 2 (USA)_vorn.cfg";
  // Sound is changed in the dialog below and the interpreter setting is not touched: one shows
  // that edits are saved, the other that loaded values are carried along.
  WriteBytes(own, "--use-sound=no\r\n--use-interpreter=yes\r\n");
  FormConfig form(fx.where, "0.5", fx.store, fx.desktop);
  EXPECT_FALSE(Check1(&form, 0)->isChecked());
  Check1(&form, 0)->setChecked(true);
  Find<QCheckBox>(&form, "Check2")->setChecked(false);
  // Hidden on 0.5, but its state is still expected in the store as "1" after Accept.
  Find<QCheckBox>(&form, "Check3")->setChecked(true);
  QTest::mouseClick(Find<QPushButton>(&form, "Command1"), Qt::LeftButton);

  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(fx.desktop.messages.empty());
  const std::string global = ReadBytes(fx.dir / "vorn.cfg");
  // Accept writes the same bytes to both files, so the global settings take over this game's
  // values as well.
  EXPECT_EQ(ReadBytes(own), global);
  // The line ends on both sides make this match a whole line, not part of a longer one.
  EXPECT_NE(global.find("\r\n--use-sound=yes\r\n"), std::string::npos);
  EXPECT_NE(global.find("\r\n--use-interpreter=yes\r\n"), std::string::npos);
  // "?" cannot be mistaken for a saved value, so an entry that was never written fails the check.
  EXPECT_EQ(fx.store.Read("Settings", "ListAvailableGames", "?"), "0");
  EXPECT_EQ(fx.store.Read("Settings", "StartTrainer", "?"), "1");
}

TEST(FormConfig, EnterInANumberBoxAccepts) {
  Fixture fx;
  FormConfig form(fx.where, "1.1", fx.store, fx.desktop);
  // QDialog presses its default button on Return only if that button is visible, so the form has
  // to be shown.
  form.show();
  QLineEdit* box = Text1(&form, 2);
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("11025"));
  // The line edit lets Return through to the dialog, whose default button is "Accept".
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_NE(ReadBytes(fx.dir / "vorn.cfg").find("\r\n--sound-filter-cutoff=11025\r\n"), std::string::npos);
}

TEST(FormConfig, CancelEscapeAndCloseWriteNothing) {
  // 0 is the Cancel button, 1 is Escape pressed inside a number box, 2 is closing the window.
  for (int way = 0; way < 3; ++way) {
    Fixture fx;
    WriteBytes(fx.dir / "vorn.cfg", "--use-sound=no\r\n");
    // One setting is stored beforehand and StartTrainer is not, so the checks cover both
    // overwriting an entry and creating one.
    fx.store.Set("Settings", "ListAvailableGames", "1");
    FormConfig form(fx.where, "0.9", fx.store, fx.desktop);
    form.show();
    Check1(&form, 0)->setChecked(true);
    Find<QCheckBox>(&form, "Check2")->setChecked(false);
    Find<QCheckBox>(&form, "Check3")->setChecked(true);
    Text1(&form, 2)->setText(QStringLiteral("1"));
    if (way == 0) QTest::mouseClick(Find<QPushButton>(&form, "Command2"), Qt::LeftButton);
    if (way == 1) QTest::keyClick(Text1(&form, 2), Qt::Key_Escape);
    if (way == 2) form.close();
    // A new QDialog already reports Rejected, so it is the visibility check below that proves the
    // dialog closed.
    EXPECT_EQ(form.result(), QDialog::Rejected) << way;
    EXPECT_FALSE(form.isVisible()) << way;
    EXPECT_EQ(ReadBytes(fx.dir / "vorn.cfg"), "--use-sound=no\r\n") << way;
    EXPECT_EQ(fx.store.Read("Settings", "ListAvailableGames", "?"), "1") << way;
    EXPECT_FALSE(fx.store.Get("Settings", "StartTrainer")) << way;
  }
}

// The global file is written first. When that fails, the game's copy must not be touched, one
// message names the file, and the dialog still ends as accepted.
TEST(FormConfig, UnwritableFileIsReportedThenTheDialogCloses) {
  Fixture fx;
  fx.where = {fx.dir.App(), true, "11 Strider 2 (USA)"};
  const std::string own = fx.dir / "cfg/11 Strider 2 (USA)_vorn.cfg";
  WriteBytes(fx.dir / "vorn.cfg", "--use-sound=no\r\n");
  WriteBytes(own, "--use-interpreter=yes\r\n");
  // Removes the write bit alone, so the file can still be read back at the end.
  std::filesystem::permissions(fx.dir / "vorn.cfg", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  FormConfig form(fx.where, "0.5", fx.store, fx.desktop);
  form.show();
  QTest::mouseClick(Find<QPushButton>(&form, "Command1"), Qt::LeftButton);
  // Stops here on any other count, before messages[0] is used.
  ASSERT_EQ(fx.desktop.messages.size(), 1u);
  EXPECT_EQ(fx.desktop.messages[0].title, QStringLiteral("VoRn Front End"));
  EXPECT_TRUE(fx.desktop.messages[0].text.contains(Q(fx.dir / "vorn.cfg"))) << S(fx.desktop.messages[0].text);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(ReadBytes(fx.dir / "vorn.cfg"), "--use-sound=no\r\n");
  EXPECT_EQ(ReadBytes(own), "--use-interpreter=yes\r\n");  // the game's own settings survive
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Tab walks the dialog as it reads, row by row across both columns, each
// number box right after its caption; then the roms folder and its "..."
// button, the list switch, and the buttons along the bottom. The dialog opens
// on the first option.
TEST(FormConfig, TabFollowsReadingOrder) {
  // Shared by both releases. Reset (Command4) comes before Accept and Cancel because it stands
  // leftmost.
  const std::vector<std::string> foot{"txtPath", "Command3", "Check2", "Command4", "Command1", "Command2"};
  // On 0.5 a row runs from left to right column, such as 2 with its number, then 8 with its
  // number. On 1.02 the hidden boxes drop out and box 10 follows box 0, as it has moved to the
  // first row.
  const struct {
    const char* release;
    std::vector<std::string> options;
  } cases[] = {
      {"0.5",
       {"Check1(0)", "Check1(6)", "Check1(1)", "Check1(7)", "Check1(2)", "Text1(2)", "Check1(8)", "Text1(8)",
        "Check1(3)", "Check1(9)", "Check1(4)", "Text1(4)", "Check1(10)", "Check1(5)", "Check1(11)", "Text1(11)",
        "Check1(12)"}},
      {"1.02",
       {"Check1(0)", "Check1(10)", "Check1(1)", "Check1(2)", "Text1(2)", "Check1(3)", "Check1(4)", "Text1(4)",
        "Check1(5)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    Fixture fx;
    FormConfig form(fx.where, c.release, fx.store, fx.desktop);
    form.show();
    // Without an active window focusWidget() would be null and Tab would have nothing to move.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), Check1(&form, 0));
    std::vector<std::string> expected = c.options;
    expected.insert(expected.end(), foot.begin(), foot.end());
    // The cycle is compared from the first option onwards, so a stop too many, too few or out of
    // place fails.
    EXPECT_EQ(test::TabCycle(Check1(&form, 0)), expected);
  }
}

}  // namespace
}  // namespace vorn
