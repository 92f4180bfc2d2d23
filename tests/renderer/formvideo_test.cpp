/*
 * Exercises the video dialog from the outside: settings go in as a file, controls are worked with
 * clicks and keys, and the written bytes are compared after "Accept". The form fills its controls
 * when it is built, so files, permissions and the game setting have to be in place by then. Many
 * tests turn all switches off before acting, because boxes and lists tick the switch they belong
 * to and a tick left over would hide that. Where whole files are compared, the clock is held
 * still.
 */
#include "renderer/formvideo_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/qtext_qt.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "formkit/layout_check.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::Find;
using test::Indexed;
using test::ReadBytes;
using test::ScopedClock;
using test::TempDir;
using test::WriteBytes;

// Given to ScopedClock so that text made by the test and text written by the form moments later
// agree to the last byte.
constexpr LocalDateTime kStamp{2026, 12, 15, 14, 5, 9};

// `dir` comes before `where`, whose initialiser calls it. Tests for a single game replace `where`
// before they build the form.
struct Fixture {
  TempDir dir;
  ConfigLocation where{dir.App(), false, ""};
  test::FakeDesktop desktop;
  std::string File() const { return dir / "renderer.cfg"; }
};

QCheckBox* Check(const QWidget& form, int i) { return Find<QCheckBox>(&form, Indexed("Check1", i)); }
// Index 0 is the frame rate, 2 the width and 3 the height.
QLineEdit* Text(const QWidget& form, int i) { return Find<QLineEdit>(&form, Indexed("Text1", i)); }
QComboBox* List(const QWidget& form, const char* name) { return Find<QComboBox>(&form, name); }
// Also finds the two colour depths, Option1(0) for 16 and Option1(1) for 32: they are checkable
// push buttons, not radio buttons.
QPushButton* Button(const QWidget& form, const std::string& name) { return Find<QPushButton>(&form, name); }

// The thirteen check boxes' states as ticks: "1" ticked, "0" unticked, "2" greyed.
std::string Ticks(const QWidget& form) {
  std::string out;
  for (int i = 0; i <= 12; ++i) {
    // Reads the state and not isChecked(), which is true for a greyed box as well and could not
    // tell "2" from "1".
    const Qt::CheckState state = Check(form, i)->checkState();
    out += state == Qt::Checked ? '1' : state == Qt::PartiallyChecked ? '2' : '0';
  }
  return out;
}

// Two halves: what the form shows with no file, then what it writes if accepted untouched.
// Together they tie each starting value to its line in the file.
TEST(FormVideo, OpeningWithNoFileShowsTheStartingValues) {
  Fixture fx;
  FormVideo form(fx.where, fx.desktop);
  EXPECT_EQ(form.objectName(), QStringLiteral("formVideo"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Texture Filtering"));
  EXPECT_TRUE(form.windowFlags() & Qt::Tool);
  EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

  // Listed in the order of the Check1 index, which the tick strings and the switch numbers in
  // later tests use too.
  const char* captions[] = {"Auto frame rate", "Display FPS",     "Full Screen",       "Dithering",
                            "Frame skip",      "Frame limit",     "Window Size:",      "Scan Lines:",
                            "Frame Rate:",     "Texture quality:", "Texture Caching",  "Texture Filtering",
                            "Enable Renderer Keys"};
  for (int i = 0; i <= 12; ++i) EXPECT_EQ(Check(form, i)->text(), Q(captions[i])) << i;
  //                      index 0123456789012
  EXPECT_EQ(Ticks(form), "1100011101111");
  // A tristate box would pass through grey when clicked. Grey comes from a file that holds 2, not
  // from a box in its starting state.
  for (int i = 0; i <= 12; ++i) EXPECT_FALSE(Check(form, i)->isTristate()) << i;

  // Shown although its switch, box 8, is off; this is why the file expected below has no
  // FramerateManual line.
  EXPECT_EQ(Text(form, 0)->text(), QStringLiteral("100"));
  EXPECT_EQ(Text(form, 2)->text(), QStringLiteral("640"));
  EXPECT_EQ(Text(form, 3)->text(), QStringLiteral("480"));
  EXPECT_TRUE(Button(form, "Option1(1)")->isChecked());
  EXPECT_FALSE(Button(form, "Option1(0)")->isChecked());
  EXPECT_EQ(Button(form, "Option1(0)")->text(), QStringLiteral("16"));
  EXPECT_EQ(Button(form, "Option1(1)")->text(), QStringLiteral("32"));

  // `shown` is the entry selected at the start. For most of these lists the file holds the index,
  // so "8bit", the fourth entry, is written as TextureType = 3. Combo1 has no line of its own: it
  // is a shortcut that fills the two size boxes.
  struct ListCase {
    const char* name;
    std::vector<const char*> entries;
    const char* shown;
  };
  const ListCase lists[] = {
      {"Combo1", {"320 x 240", "512 x 384", "640 x 480", "800 x 600", "1024 x 768", "1280 x 1024"}, "640 x 480"},
      {"cmbFiltering", {"0", "1", "2", "3"}, "0"},
      {"cmbTextureType", {"Default", "4 bit", "5bit", "8bit"}, "8bit"},
      {"cmbCaching", {"0", "1", "2"}, "0"},
      {"cmbTurnDisplay", {"0", "1", "2"}, "0"},
      {"cmbBlending", {"0", "1", "2"}, "0"},
      {"cmbScanLines", {"none", "black", "bright"}, "none"},
  };
  for (const ListCase& c : lists) {
    QComboBox* list = List(form, c.name);
    // Ends the test on a wrong count before the loop can index past `entries`.
    ASSERT_EQ(list->count(), static_cast<int>(c.entries.size())) << c.name;
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->itemText(i), Q(c.entries[i])) << c.name;
    EXPECT_EQ(list->currentText(), Q(c.shown)) << c.name;
    EXPECT_FALSE(list->isEditable()) << c.name;
  }
  for (auto [name, caption] : {std::pair{"Label1(2)", "Width"}, {"Label1(3)", "Height"}, {"Label2", "Preset:"},
                               {"Label3", "Desktop Color Depth:"}, {"Label4", "Turn Display:"}, {"Label5", "Blending:"}})
    EXPECT_EQ(Find<QLabel>(&form, name)->text(), Q(caption)) << name;
  for (auto [name, caption] : {std::pair{"Command1", "Accept"}, {"Command2", "Cancel"}, {"Command3", "Reset to Default"}})
    EXPECT_EQ(Button(form, name)->text(), Q(caption)) << name;
  // Makes Enter press this button, which the game-setting test below relies on.
  EXPECT_TRUE(Button(form, "Command1")->isDefault());

  // Accepted as it opened: the file of the starting values.
  ScopedClock clock(kStamp);
  Button(form, "Command1")->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  const std::string file = ReadBytes(fx.File());
  // Cuts off the first line, header and line end, and compares all the rest, so a line too many
  // fails as well as one too few. "Enable Renderer Keys" is ticked and yields no line here.
  EXPECT_EQ(file.substr(file.find("\r\n") + 2),
            "XSize = 640\r\nYSize = 480\r\nFullScreen = 0\r\nColorDepth = 32\r\nScanLines = 0\r\nBlending = 0\r\n"
            "Dithering = 0\r\nShowFPS = 1\r\nFrameLimitation = 1\r\nFrameSkipping = 0\r\nFramerateDetection = 1\r\n"
            "Filtering = 0\r\nTextureCaching = 0\r\nTextureType = 3\r\nTurnDisplay = 0\r\n");
  EXPECT_TRUE(fx.desktop.messages.empty());
}

// A file the writer made comes back byte for byte through the controls: the
// greyed ticks, the lists with no entry, 16 bits, a number longer than can be typed.
TEST(FormVideo, FileWithGreyedTicksAndNoEntryIsWrittenBackUnchanged) {
  Fixture fx;
  // Must cover both the text made below and the later "Accept"; otherwise the two headers could
  // differ.
  ScopedClock clock(kStamp);
  RendererSettings s;
  s.ShowFPS = 2;
  s.FullScreen = 2;
  s.EnableKeys = 0;
  // -1 is the index of a list with nothing selected. It has to pass through file, control and file
  // again without turning into entry 0.
  s.Blending = -1;
  s.TextureType = -1;
  s.ScanLines = 2;
  // The sizes are kept as text. Five digits are one more than the keyboard can enter, which
  // separates the limit on typing from what a file may hold.
  s.XSize = "12345";
  // Switch and value are separate fields. Both are set, as the starting state has this switch off
  // and would write no line.
  s.FramerateManualOn = true;
  s.FramerateManual = "75";
  s.ColorDepth = 16;
  s.TurnDisplay = 1;
  const std::string written = RendererSettingsText(s);
  WriteBytes(fx.File(), written);

  FormVideo form(fx.where, fx.desktop);
  // Tests the state itself, since isChecked() would be true for a plain tick too.
  EXPECT_EQ(Check(form, 1)->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(Check(form, 2)->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(Check(form, 12)->checkState(), Qt::Unchecked);
  EXPECT_EQ(List(form, "cmbBlending")->currentIndex(), -1);
  EXPECT_EQ(List(form, "cmbTextureType")->currentIndex(), -1);
  EXPECT_TRUE(Check(form, 9)->isChecked());  // the line turned its switch on
  EXPECT_EQ(List(form, "cmbScanLines")->currentText(), QStringLiteral("bright"));
  // The four-digit limit must not be made with the line edit's maximum length: that cuts text set
  // by the program too, and would leave "1234" here.
  EXPECT_EQ(Text(form, 2)->text(), QStringLiteral("12345"));
  EXPECT_TRUE(Check(form, 8)->isChecked());
  EXPECT_EQ(Text(form, 0)->text(), QStringLiteral("75"));
  EXPECT_TRUE(Button(form, "Option1(0)")->isChecked());
  EXPECT_FALSE(Button(form, "Option1(1)")->isChecked());

  Button(form, "Command1")->click();
  // Compares everything, header included, so any value a control dropped or rounded on the way
  // through would show.
  EXPECT_EQ(ReadBytes(fx.File()), written);
}

// Covers which actions turn a switch on: the preset, typing in a number box, and a new choice in a
// list.
TEST(FormVideo, PresetFillsTheSizeBoxesAndTypingTicksItsSwitch) {
  Fixture fx;
  FormVideo form(fx.where, fx.desktop);
  form.show();
  QCheckBox* windowSize = Check(form, 6);
  windowSize->click();
  // Guards the premise: were the box still ticked, the check after the preset would prove nothing.
  ASSERT_FALSE(windowSize->isChecked());
  // Moves from index 2 to 5, a real change, so the list raises its signal.
  List(form, "Combo1")->setCurrentIndex(5);
  EXPECT_EQ(List(form, "Combo1")->currentText(), QStringLiteral("1280 x 1024"));
  EXPECT_EQ(Text(form, 2)->text(), QStringLiteral("1280"));
  EXPECT_EQ(Text(form, 3)->text(), QStringLiteral("1024"));
  EXPECT_TRUE(windowSize->isChecked());

  // Typing into either size box ticks "Window Size:", into the rate box "Frame Rate:".
  struct Case {
    // `box` is a Text1 index and `ticked` the Check1 index that must follow it.
    int box, ticked;
  };
  for (Case c : {Case{2, 6}, Case{3, 6}, Case{0, 8}}) {
    // Width and height share switch 6, so the tick left by the first round has to go before the
    // second.
    if (Check(form, c.ticked)->isChecked()) Check(form, c.ticked)->click();
    // Backspace changes the text just if there is some: "1280" becomes "128", and the rate "100"
    // becomes "10".
    QTest::keyClick(Text(form, c.box), Qt::Key_Backspace);
    EXPECT_TRUE(Check(form, c.ticked)->isChecked()) << c.box;
  }
  // Lists that carry a switch tick it; turn display and blending tick nothing.
  struct ListCase {
    const char* list;
    int ticked;  // -1: none
  };
  for (ListCase c : {ListCase{"cmbScanLines", 7}, {"cmbTextureType", 9}, {"cmbCaching", 10}, {"cmbFiltering", 11},
                     {"cmbTurnDisplay", -1}, {"cmbBlending", -1}}) {
    // Done for every list in turn, so the tick caused by the previous one is not counted again.
    for (int i = 0; i <= 12; ++i)
      if (Check(form, i)->isChecked()) Check(form, i)->click();
    // Index 1 is the starting entry of none of these lists; texture quality starts at 3 and the
    // others at 0.
    List(form, c.list)->setCurrentIndex(1);
    // Looks at all thirteen boxes, which catches a tick on the wrong switch as well as a missing
    // one. With -1 no index matches, so all must be off.
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(Check(form, i)->isChecked(), i == c.ticked) << c.list << " " << i;
  }
}

// Choosing the entry a list already shows is a choice: the preset is applied
// again and every list ticks its switch, as "Reset to Default" does.
TEST(FormVideo, ChoosingTheShownEntryAppliesItAgain) {
  Fixture fx;
  FormVideo form(fx.where, fx.desktop);
  form.show();
  // Real key and mouse input needs the active window, so the test waits until the system has made
  // it so.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QCheckBox* windowSize = Check(form, 6);
  // Gives the boxes values that differ from the preset still shown, so that applying it again has
  // a visible effect.
  Text(form, 2)->setText(QStringLiteral("1000"));
  Text(form, 3)->setText(QStringLiteral("9"));
  windowSize->click();
  // The preset list does not follow the boxes: it goes on showing its entry after they have
  // changed. Picking that entry is thus the way back to its size.
  ASSERT_EQ(List(form, "Combo1")->currentText(), QStringLiteral("640 x 480"));
  // setCurrentIndex() with the present index raises no change signal, so it could not stand in for
  // a user's choice here.
  test::ChooseShownEntry(List(form, "Combo1"));
  EXPECT_EQ(Text(form, 2)->text(), QStringLiteral("640"));
  EXPECT_EQ(Text(form, 3)->text(), QStringLiteral("480"));
  EXPECT_TRUE(windowSize->isChecked());

  struct ListCase {
    const char* list;
    int ticked;  // -1: none
  };
  for (ListCase c : {ListCase{"cmbScanLines", 7}, {"cmbTextureType", 9}, {"cmbCaching", 10}, {"cmbFiltering", 11},
                     {"cmbTurnDisplay", -1}, {"cmbBlending", -1}}) {
    for (int i = 0; i <= 12; ++i)
      if (Check(form, i)->isChecked()) Check(form, i)->click();
    // Lets pending events run before the next list is operated.
    QCoreApplication::processEvents();
    test::ChooseShownEntry(List(form, c.list));
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(Check(form, i)->isChecked(), i == c.ticked) << c.list << " " << i;
  }
}

// Row by row across both columns, each check box before its own box or list;
// the colour-depth group is one stop, on the depth chosen, and the arrow keys
// choose the other.
TEST(FormVideo, TabFollowsTheReadingOrder) {
  Fixture fx;
  FormVideo form(fx.where, fx.desktop);
  form.show();
  // The application reports a focus widget for its active window, so the focus checks must wait
  // for this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(QApplication::focusWidget(), Check(form, 1));
  // The whole round has 27 stops: 13 check boxes, 3 number boxes, 7 lists, 3 buttons and one for
  // the colour depth. That one stop is a parameter because it moves with the chosen depth.
  auto cycle = [&](const char* depth) {
    return std::vector<std::string>{"Check1(1)",  "Check1(2)",      "Check1(0)", "Check1(6)",      "Check1(4)",
                                    "Text1(2)",   "Text1(3)",       "Check1(5)", "Combo1",         "Check1(8)",
                                    "Text1(0)",   "Check1(3)",      "Check1(11)", "cmbFiltering",  depth,
                                    "Check1(9)",  "cmbTextureType", "cmbTurnDisplay", "Check1(10)", "cmbCaching",
                                    "cmbBlending", "Check1(12)",    "Check1(7)", "cmbScanLines",   "Command3",
                                    "Command1",   "Command2"};
  };
  EXPECT_EQ(test::TabCycle(Check(form, 1)), cycle("Option1(1)"));
  QPushButton* bits32 = Button(form, "Option1(1)");
  // Focus alone does not change the choice; the arrow key does, and it unchecks the other button
  // of the pair.
  bits32->setFocus();
  QTest::keyClick(bits32, Qt::Key_Left);
  EXPECT_TRUE(Button(form, "Option1(0)")->isChecked());
  // The order is otherwise the same, so the group keeps its place in the round whichever depth is
  // chosen.
  EXPECT_EQ(test::TabCycle(Check(form, 1)), cycle("Option1(0)"));
}

// A number no box can hold is unusable: its box keeps what it showed, its
// switch is ticked all the same, and "Accept" writes the box's value.
TEST(FormVideo, ANumberNoBoxHoldsLeavesItsBoxUnchanged) {
  Fixture fx;
  // The values fail in different ways: 1e400 is beyond a double, a 1 with 308 zeros still fits one
  // but no box, and two million nines test sheer length. XSize is usable and shows that one bad
  // line does not spoil its neighbours.
  WriteBytes(fx.File(), "XSize = 800\r\nYSize = 1e400\r\nFramerateManual = 1" + std::string(308, '0') +
                            "\r\nFramerateManual = " + std::string(2'000'000, '9') + "\r\n");
  FormVideo form(fx.where, fx.desktop);
  EXPECT_EQ(Text(form, 2)->text(), QStringLiteral("800"));
  EXPECT_EQ(Text(form, 3)->text(), QStringLiteral("480"));
  EXPECT_EQ(Text(form, 0)->text(), QStringLiteral("100"));
  EXPECT_TRUE(Check(form, 6)->isChecked());
  // This switch is off at the start, so the unusable lines themselves must have ticked it.
  EXPECT_TRUE(Check(form, 8)->isChecked());
  Button(form, "Command1")->click();
  const std::string written = ReadBytes(fx.File());
  // On failure, prints at most the first 400 characters of the file.
  EXPECT_NE(written.find("\r\nXSize = 800\r\nYSize = 480\r\n"), std::string::npos) << written.substr(0, 400);
  EXPECT_NE(written.find("\r\nFramerateManual = 100\r\n"), std::string::npos) << written.substr(0, 400);
}

TEST(FormVideo, NumberBoxesTakeFourDigitsAndNothingElse) {
  Fixture fx;
  FormVideo form(fx.where, fx.desktop);
  form.show();
  for (int i : {0, 2, 3}) {
    QLineEdit* box = Text(form, i);
    box->setText(QStringLiteral("64"));
    // The caret must be at the end, with nothing selected, for the keys below to append to "64".
    box->end(false);
    QTest::keyClicks(box, QStringLiteral("a-.x "));
    EXPECT_EQ(box->text(), QStringLiteral("64")) << i;
    // From "64", the 0 and the 1 are taken and give "6401"; the 2 and the 3 find the box full.
    QTest::keyClicks(box, QStringLiteral("0123"));
    EXPECT_EQ(box->text(), QStringLiteral("6401")) << i;  // the fifth digit is refused
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("640")) << i;
  }
  // Focus selects the whole text, so typing replaces it.
  QLineEdit* width = Text(form, 2);
  width->setFocus();
  // The selection may come after the focus event, so it is waited for. Without it the box, which
  // holds "640", would take just the 8 and end as "6408".
  ASSERT_TRUE(test::WaitFor([&] { return width->selectedText() == width->text(); }));
  QTest::keyClicks(width, QStringLiteral("800"));
  EXPECT_EQ(width->text(), QStringLiteral("800"));
}

TEST(FormVideo, ResetToDefaultGivesTheStartingValuesWithTheFrameRateOn) {
  // With "none" already chosen and with another scan-line entry: the reset ends the same.
  for (int scanLines : {0, 2}) {
    // Names the scan-line entry in any failure message, as both rounds run the same checks.
    SCOPED_TRACE(scanLines);
    Fixture fx;
    FormVideo form(fx.where, fx.desktop);
    form.show();
    // First pass: turns off the switches ticked at the start.
    for (int i = 0; i <= 12; ++i) {
      if (Check(form, i)->isChecked()) Check(form, i)->click();
    }
    // Picks entry 0, so that both the preset list and the size boxes have something to be reset
    // from.
    List(form, "Combo1")->setCurrentIndex(0);
    for (auto name : {"cmbFiltering", "cmbTextureType", "cmbCaching", "cmbTurnDisplay", "cmbBlending"})
      List(form, name)->setCurrentIndex(1);
    // In the round with 0 the list already shows "none", so the reset changes no index there and
    // no change signal can do the ticking. "Scan Lines:" must be on afterwards in both rounds.
    List(form, "cmbScanLines")->setCurrentIndex(scanLines);
    Text(form, 0)->clear();
    Text(form, 2)->setText(QStringLiteral("1"));
    Button(form, "Option1(0)")->click();
    ASSERT_TRUE(Button(form, "Option1(0)")->isChecked());
    // Second pass: the choices above have ticked several switches again, and the reset has to
    // start with all of them off.
    for (int i = 0; i <= 12; ++i) {
      if (Check(form, i)->isChecked()) Check(form, i)->click();
    }

    Button(form, "Command3")->click();
    // Differs from the opening state in one place: box 8, "Frame Rate:", is now on.
    EXPECT_EQ(Ticks(form), "1100011111111");
    EXPECT_EQ(Text(form, 0)->text(), QStringLiteral("100"));
    EXPECT_EQ(Text(form, 2)->text(), QStringLiteral("640"));
    EXPECT_EQ(Text(form, 3)->text(), QStringLiteral("480"));
    // The size boxes and the preset have to agree again: index 2 is "640 x 480".
    EXPECT_EQ(List(form, "Combo1")->currentIndex(), 2);
    for (auto [name, index] : {std::pair{"cmbFiltering", 0}, {"cmbTextureType", 3}, {"cmbCaching", 0},
                               {"cmbTurnDisplay", 0}, {"cmbBlending", 0}, {"cmbScanLines", 0}})
      EXPECT_EQ(List(form, name)->currentIndex(), index) << name;
    EXPECT_TRUE(Button(form, "Option1(1)")->isChecked());
    EXPECT_FALSE(Button(form, "Option1(0)")->isChecked());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(std::filesystem::exists(fx.File()));  // nothing written before "Accept"
  }
}

// Escape, "Cancel" and the close box leave the file as it was.
TEST(FormVideo, ClosingWithoutAcceptWritesNothing) {
  const std::string original = "ShowFPS = 0\r\nScanLines = 1\r\n";
  // Every way gets a new folder and form, so one round cannot affect the next.
  for (const char* way : {"Escape", "Cancel", "close box"}) {
    Fixture fx;
    WriteBytes(fx.File(), original);
    FormVideo form(fx.where, fx.desktop);
    form.show();
    // Shows that the file was read, since this box is ticked without one; the click below is then
    // a real change that could be lost.
    ASSERT_FALSE(Check(form, 1)->isChecked()) << way;
    Check(form, 1)->click();
    List(form, "Combo1")->setCurrentIndex(4);
    // Sent to a size box and not to the form: Escape has to work from wherever the focus is, so
    // the line edit must let it through.
    if (std::string(way) == "Escape") QTest::keyClick(Text(form, 2), Qt::Key_Escape);
    else if (std::string(way) == "Cancel") Button(form, "Command2")->click();
    else form.close();
    EXPECT_FALSE(form.isVisible()) << way;
    EXPECT_EQ(form.result(), QDialog::Rejected) << way;
    EXPECT_EQ(ReadBytes(fx.File()), original) << way;
  }
}

TEST(FormVideo, AcceptWithGameSettingWritesTheGlobalFileAndTheGamesCopy) {
  Fixture fx;
  fx.where = {fx.dir.App(), true, "20 Soul Edge (JP) Ver. C"};
  const std::string own = fx.dir / "cfg/20 Soul Edge (JP) Ver. C_renderer.cfg";
  // The two files disagree on FullScreen, which tells the test which one the form has read.
  WriteBytes(fx.File(), "FullScreen = 0\r\n");
  WriteBytes(own, "FullScreen = 1\r\nXSize = 800\r\n");
  FormVideo form(fx.where, fx.desktop);
  form.show();
  EXPECT_TRUE(Check(form, 2)->isChecked());  // the game's own copy was read
  EXPECT_EQ(Text(form, 2)->text(), QStringLiteral("800"));
  Check(form, 3)->click();
  // Goes to the form itself, where the dialog turns it into a click on its default button.
  QTest::keyClick(&form, Qt::Key_Return);  // Enter presses "Accept"
  EXPECT_EQ(form.result(), QDialog::Accepted);
  const std::string global = ReadBytes(fx.File());
  // The global file held 0 before. The value read from the game's copy replaces it, so accepting
  // for one game changes the global settings too.
  EXPECT_NE(global.find("\r\nFullScreen = 1\r\n"), std::string::npos) << global;
  EXPECT_NE(global.find("\r\nDithering = 1\r\n"), std::string::npos) << global;
  EXPECT_EQ(ReadBytes(own), global);
}

TEST(FormVideo, UnwritableFileIsReportedThenTheDialogCloses) {
  Fixture fx;
  fx.where = {fx.dir.App(), true, "20 Soul Edge (JP) Ver. C"};
  const std::string own = fx.dir / "cfg/20 Soul Edge (JP) Ver. C_renderer.cfg";
  WriteBytes(fx.File(), "ShowFPS = 0\r\n");
  WriteBytes(own, "ShowFPS = 2\r\n");
  // Just the global file is write-protected. The game's copy could still be written, so its
  // survival below depends on the form and not on the file system.
  std::filesystem::permissions(fx.File(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  FormVideo form(fx.where, fx.desktop);
  form.show();
  Button(form, "Command1")->click();
  // One failure must give one message, although two files were due to be written. It also keeps
  // the next lines from reading an empty list.
  ASSERT_EQ(fx.desktop.messages.size(), 1u);
  EXPECT_EQ(fx.desktop.messages[0].title, QStringLiteral("VoRn Front End"));
  EXPECT_EQ(fx.desktop.messages[0].text, Q(fx.File() + " could not be written (read-only)."));
  // The result speaks of the button pressed, not of the outcome: it is Accepted even though
  // nothing was saved.
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(ReadBytes(fx.File()), "ShowFPS = 0\r\n");
  // The copy is not made when the global file fails. Had it been, its 2 would have been replaced
  // by the newly written text.
  EXPECT_EQ(ReadBytes(own), "ShowFPS = 2\r\n");  // the game's own settings survive
}

TEST(FormVideo, ControlsStandTidilyInTwoColumns) {
  Fixture fx;
  FormVideo form(fx.where, fx.desktop);
  form.show();
  test::ExpectTidyLayout(form);
  // Left column: "Display FPS" above "Enable Renderer Keys"; right column to its right.
  EXPECT_LT(Check(form, 1)->y(), Check(form, 12)->y());
  // The caching list belongs to the left column, so its right edge serves as the border between
  // the two.
  EXPECT_GT(Check(form, 2)->x(), List(form, "cmbCaching")->geometry().right());
  EXPECT_EQ(Check(form, 2)->y(), Check(form, 1)->y());
  // Below the rule: "Reset to Default" left, "Accept" then "Cancel" right.
  const int rule = Find<QWidget>(&form, "Frame1")->y();
  // Frame1 is the dividing line, and the buttons must start below its top.
  EXPECT_GT(Button(form, "Command3")->y(), rule);
  EXPECT_LT(Button(form, "Command3")->x(), Button(form, "Command1")->x());
  EXPECT_LT(Button(form, "Command1")->x(), Button(form, "Command2")->x());
  // Equal limits leave the window no room to be resized, so the positions checked here hold for as
  // long as it is open.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());  // fixed size
  // The result of save() is ignored, so a folder that does not exist costs the picture but does
  // not fail the test.
  if (const char* shots = std::getenv("VORNFE_SCREENSHOTS")) form.grab().save(Q(std::string(shots) + "/formVideo.png"));
}

}  // namespace
}  // namespace vorn
