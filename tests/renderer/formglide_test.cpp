/*
 * Drives the Glide dialog through its real widgets, found by object name, and compares what it
 * shows with the configuration text it reads and writes. A test may first put a file in a
 * temporary folder, then builds the form on it, clicks or types, and presses "Accept", after which
 * the file is read back as bytes. The form takes its values from the file when it is built, so
 * anything a test wants read must be on disk before that. Messages the form would show land in a
 * fake desktop, where the tests count them.
 */
#include "renderer/formglide_qt.h"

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
using test::TempDir;
using test::WriteBytes;

// The order of the members matters: `where` is initialised from `dir`, so `dir` must be declared
// first. Each test makes its own fixture and so starts in its own folder, with no configuration
// file in place.
struct Fixture {
  TempDir dir;
  ConfigLocation where{dir.App(), false, ""};
  test::FakeDesktop desktop;
  // The global file. It stays this path even when a test points `where` at a single game, whose
  // copy lies under cfg/.
  std::string File() const { return dir / "glide_renderer.cfg"; }
};

// The number is the box's index in its control array, and the tests rely on it: 0 is
// "Resolution:", 6 "Frame Rate Manual:", 7 "Off Screen Drawing:". Key list k belongs to the
// feature of check box k, for k from 1 to 5.
QCheckBox* Check(const QWidget& form, int i) { return Find<QCheckBox>(&form, Indexed("Check1", i)); }
QComboBox* List(const QWidget& form, const std::string& name) { return Find<QComboBox>(&form, name); }
QComboBox* Key(const QWidget& form, int i) { return List(form, Indexed("cmbKey", i)); }
QLineEdit* Rate(const QWidget& form) { return Find<QLineEdit>(&form, "Text1(6)"); }
QPushButton* Button(const QWidget& form, const char* name) { return Find<QPushButton>(&form, name); }

// The eight check boxes: "1" ticked, "0" unticked.
std::string Ticks(const QWidget& form) {
  // Character i stands for box i, so "11101110" means that box 3 ("Frame Skipping") and box 7
  // ("Off Screen Drawing:") are off.
  std::string out;
  for (int i = 0; i <= 7; ++i) out += Check(form, i)->isChecked() ? '1' : '0';
  return out;
}

// The bar after every entry keeps the five positions apart even if a list shows nothing. Positions
// follow the screen, with frame skipping third and frame limitation fourth, while the file writes
// those two the other way round.
std::string Keys(const QWidget& form) {
  std::string out;
  for (int i = 1; i <= 5; ++i) out += S(Key(form, i)->currentText()) + "|";
  return out;
}

// The file's lines after the header and the empty line.
std::string Body(const std::string& file) {
  // Skips four characters: the line end of the header and that of the empty line below it. The
  // text must therefore have that empty line; a file with no line end at all comes back whole.
  const std::size_t first = file.find("\r\n");
  return first == std::string::npos ? file : file.substr(first + 4);
}

// With no file to read, every value seen here is the form's own starting value.
TEST(FormGlide, OpeningWithNoFileShowsTheStartingValues) {
  Fixture fx;
  FormGlide form(fx.where, fx.desktop);
  // A child of a window not yet shown reports itself invisible, so without this call the two
  // visibility checks below would pass whatever the form did.
  form.show();
  EXPECT_EQ(form.objectName(), QStringLiteral("formGlide"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Glide Video Configuration"));
  EXPECT_TRUE(form.windowFlags() & Qt::Tool);

  const char* captions[] = {"Resolution:",      "Filtering:",           "Show FPS",           "Frame Skipping",
                            "Frame Limitation", "Frame Rate Detection", "Frame Rate Manual:", "Off Screen Drawing:"};
  for (int i = 0; i <= 7; ++i) EXPECT_EQ(Check(form, i)->text(), Q(captions[i])) << i;
  EXPECT_EQ(Ticks(form), "11101110");
  EXPECT_EQ(List(form, "cmbResolution")->currentText(), QStringLiteral("1024x768"));
  EXPECT_EQ(List(form, "cmbFiltering")->currentText(), QStringLiteral("Bilinear filtering, not sprites"));
  EXPECT_EQ(Rate(form)->text(), QStringLiteral("100"));
  EXPECT_EQ(Keys(form), "none|none|none|none|none|");
  // The off-screen row appears when the file has an OffScreenDrawing line. There is no file here,
  // so it stays hidden.
  EXPECT_FALSE(Check(form, 7)->isVisible());
  EXPECT_FALSE(List(form, "cmbOffScreenDrawing")->isVisible());
  EXPECT_EQ(Find<QLabel>(&form, "Label1")->text(), QStringLiteral("Toggle Keys:"));

  // The order of the entries is part of the file format, because the file stores the index: 12
  // means "1024x768" and an OffScreenDrawing of 3 means "Extra+FBR". A new entry in the middle
  // would change what existing files mean.
  struct ListCase {
    const char* name;
    std::vector<const char*> entries;
  };
  const ListCase lists[] = {
      {"cmbResolution", {"320x200", "320x240", "400x256", "512x384", "640x200", "640x350", "640x400", "640x480",
                         "800x600", "960x720", "856x480", "512x256", "1024x768", "1280x1024", "1600x1200", "400x300",
                         "1152x864", "1280x960", "1600x1024", "1792x1344", "1856x1392", "1920x1440", "2048x1536",
                         "2048x2048"}},
      {"cmbFiltering", {"No filtering", "Bilinear filtering", "Bilinear filtering, not sprites"}},
      {"cmbOffScreenDrawing", {"None", "Basic", "Extra", "Extra+FBR", "Full"}},
  };
  for (const ListCase& c : lists) {
    QComboBox* list = List(form, c.name);
    // Stops the test on a wrong count, since the loop below uses the list's count to index
    // `entries`.
    ASSERT_EQ(list->count(), static_cast<int>(c.entries.size())) << c.name;
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->itemText(i), Q(c.entries[i])) << c.name << " " << i;
  }
  // Every key list holds the 97 names with their codes, in the table's order.
  for (int k = 1; k <= 5; ++k) {
    QComboBox* list = Key(form, k);
    ASSERT_EQ(list->count(), 97) << k;
    // Samples from the start, middle and end of the table. The item data is the code that goes to
    // the file, in hexadecimal: "y" has 89 and is saved as 0x59. The blank at the end of
    // "BackSpace " belongs to the name, and a search by text must include it.
    for (auto [index, name, code] : {std::tuple{0, "none", 0}, {1, "BackSpace ", 8}, {11, "SpaceBar", 32},
                                     {61, "y", 89}, {96, "ScrollLock", 145}}) {
      EXPECT_EQ(list->itemText(index), Q(name)) << k;
      EXPECT_EQ(list->itemData(index).toInt(), code) << k;
    }
  }
}

// Mixes usable and unusable values in one file, then accepts, to show which survive. 122 equals
// 0x7A, the code of F11, so "none" in the fifth list proves the number was not taken as a decimal
// code.
TEST(FormGlide, OffScreenDrawingLineAndKeyCodesOutsideTheList) {
  Fixture fx;
  WriteBytes(fx.File(),
             "; header\r\n\r\n"
             "OffScreenDrawing\t= 3\r\n"
             "Key_Filtering\t\t= 0x5E\r\n"        // 94: no name
             "Key_ShowFPS\t\t= 0x59\r\n"          // "y"
             "Key_FrameLimitation\t= 0x3A\r\n"    // 58: no name
             "Key_FrameSkipping\t= 0x7B\r\n"      // F12
             "Key_FramerateDetection\t= 122\r\n"  // read as 2: no name
             "Resolution\t\t= 30\r\n");           // out of range: list unchanged
  FormGlide form(fx.where, fx.desktop);
  form.show();
  EXPECT_TRUE(Check(form, 7)->isVisible());
  EXPECT_TRUE(List(form, "cmbOffScreenDrawing")->isVisible());
  EXPECT_TRUE(Check(form, 7)->isChecked());
  EXPECT_EQ(List(form, "cmbOffScreenDrawing")->currentText(), QStringLiteral("Extra+FBR"));
  EXPECT_EQ(Keys(form), "none|y|F12|none|none|");
  EXPECT_EQ(List(form, "cmbResolution")->currentText(), QStringLiteral("1024x768"));
  // Checked here with the off-screen row showing; the layout test further down covers the form
  // without it.
  test::ExpectTidyLayout(form);

  // List 4 is frame limitation, so this choice must come out as Key_FrameLimitation = 0x8.
  Key(form, 4)->setCurrentIndex(Key(form, 4)->findText(QStringLiteral("BackSpace ")));
  Button(form, "Command1")->click();
  // The file is written from what the controls show. Codes without a name have become 0x0, the
  // Resolution of 30 is replaced by the shown entry's index 12, and settings absent from the input
  // get their starting values.
  EXPECT_EQ(Body(ReadBytes(fx.File())),
            "Resolution\t\t= 12\r\nFiltering\t\t= 2\r\nShowFPS\t\t\t= 1\r\nFrameLimitation\t\t= 1\r\n"
            "FrameSkipping\t\t= 0\r\nFramerateDetection\t= 1\r\nFramerateManual\t\t= 100\r\n"
            "OffScreenDrawing\t= 3\r\n"
            "Key_Filtering\t\t= 0x0\r\nKey_ShowFPS\t\t= 0x59\r\nKey_FrameLimitation\t= 0x8\r\n"
            "Key_FrameSkipping\t= 0x7B\r\nKey_FramerateDetection\t= 0x0\r\n");
  // A picture is saved just when the variable names a folder. The name differs from the one in the
  // layout test, so neither overwrites the other.
  if (const char* shots = std::getenv("VORNFE_SCREENSHOTS")) form.grab().save(Q(std::string(shots) + "/formGlide-offscreen.png"));
}

// Starts each step with all boxes off, so that a tick seen afterwards can come from that step
// alone.
TEST(FormGlide, TickRulesResolutionAndRateTickTheirSwitchesAndNothingElseTicks) {
  Fixture fx;
  FormGlide form(fx.where, fx.desktop);
  form.show();
  // A click toggles, so boxes already off must be left alone or they would be turned on.
  auto untickAll = [&] {
    for (int i = 0; i <= 7; ++i)
      if (Check(form, i)->isChecked()) Check(form, i)->click();
  };
  untickAll();
  // Entry 0 differs from the 12 shown at the start; setting a list to its current index would
  // raise no change signal.
  List(form, "cmbResolution")->setCurrentIndex(0);
  EXPECT_EQ(Ticks(form), "10000000");
  untickAll();
  // The box holds "100", which leaves room for one more digit, so the key really changes the text.
  QTest::keyClick(Rate(form), Qt::Key_5);
  EXPECT_EQ(Ticks(form), "00000010");
  untickAll();
  List(form, "cmbFiltering")->setCurrentIndex(0);
  for (int k = 1; k <= 5; ++k) Key(form, k)->setCurrentIndex(k);
  EXPECT_EQ(Ticks(form), "00000000");

  // Unticking "Resolution:" drops its line; the next opening ticks it again.
  Button(form, "Command1")->click();
  // The added line break lets the first body line be matched by its start too. "\nFiltering" needs
  // that anchor because Key_Filtering, which is still written, contains the same word.
  const std::string body = "\n" + Body(ReadBytes(fx.File()));
  EXPECT_EQ(body.find("Resolution"), std::string::npos) << body;
  EXPECT_EQ(body.find("\nFiltering"), std::string::npos) << body;
  EXPECT_EQ(body.find("FramerateManual"), std::string::npos) << body;
  FormGlide again(fx.where, fx.desktop);
  EXPECT_TRUE(Check(again, 0)->isChecked());
  // Entry 0 was chosen above, but with its line left out the choice is lost and the starting value
  // returns. The keys depend on no switch and do come back.
  EXPECT_EQ(List(again, "cmbResolution")->currentText(), QStringLiteral("1024x768"));
  EXPECT_EQ(Keys(again), "BackSpace |Tab|Clear|Return|Shift|");
}

TEST(FormGlide, RateBoxTakesFourDigitsAndNothingElse) {
  Fixture fx;
  FormGlide form(fx.where, fx.desktop);
  form.show();
  QLineEdit* box = Rate(form);
  // Puts the caret behind "100" with nothing selected, so typed keys append instead of replacing
  // the text.
  box->end(false);
  QTest::keyClicks(box, QStringLiteral("x-.,7"));
  EXPECT_EQ(box->text(), QStringLiteral("1007"));  // only the digit, and it is the fourth
  QTest::keyClick(box, Qt::Key_8);
  EXPECT_EQ(box->text(), QStringLiteral("1007"));
}

// Moves the controls away from their starting values so that the reset has something to restore,
// and shows what it leaves alone.
TEST(FormGlide, ResetToDefaultKeepsFilteringOffScreenDrawingAndKeys) {
  Fixture fx;
  // The line is there to bring up the off-screen row; the reset must not hide it again.
  WriteBytes(fx.File(), "OffScreenDrawing\t= 1\r\n");
  FormGlide form(fx.where, fx.desktop);
  form.show();
  for (int i = 0; i <= 7; ++i) {
    if (Check(form, i)->isChecked()) Check(form, i)->click();
  }
  Check(form, 3)->click();  // "Frame Skipping" on
  List(form, "cmbResolution")->setCurrentIndex(23);
  List(form, "cmbFiltering")->setCurrentIndex(0);
  List(form, "cmbOffScreenDrawing")->setCurrentIndex(4);
  // Gives the five lists the different indexes 95 down to 91, none of them "none", so a reset that
  // touched any of them would show.
  for (int k = 1; k <= 5; ++k) Key(form, k)->setCurrentIndex(96 - k);
  Rate(form)->clear();
  // Needed a second time because choosing a resolution has ticked its box again.
  for (int i = 0; i <= 7; ++i) {
    if (Check(form, i)->isChecked()) Check(form, i)->click();
  }
  const std::string keys = Keys(form);

  Button(form, "Command3")->click();
  EXPECT_EQ(Ticks(form), "11101110");  // "Off Screen Drawing:" stays unticked
  EXPECT_EQ(List(form, "cmbResolution")->currentText(), QStringLiteral("1024x768"));
  EXPECT_EQ(Rate(form)->text(), QStringLiteral("100"));
  EXPECT_EQ(List(form, "cmbFiltering")->currentIndex(), 0);
  EXPECT_EQ(List(form, "cmbOffScreenDrawing")->currentText(), QStringLiteral("Full"));
  EXPECT_TRUE(Check(form, 7)->isVisible());
  EXPECT_EQ(Keys(form), keys);
  EXPECT_EQ(ReadBytes(fx.File()), "OffScreenDrawing\t= 1\r\n");  // nothing written before "Accept"
}

// With the game setting on, the form reads the game's copy if there is one, and "Accept" writes
// the global file and the copy alike.
TEST(FormGlide, EscapeWritesNothingAndGameSettingMakesTheGamesCopy) {
  Fixture fx;
  fx.where = {fx.dir.App(), true, "20 Soul Edge (JP) Ver. C"};
  const std::string own = fx.dir / "cfg/20 Soul Edge (JP) Ver. C_glide_renderer.cfg";
  // Only the game's copy exists, so an unticked "Show FPS" can have come from nowhere else; its
  // starting value is ticked.
  WriteBytes(own, "ShowFPS = 0\r\n");
  {
    FormGlide form(fx.where, fx.desktop);
    form.show();
    EXPECT_FALSE(Check(form, 2)->isChecked());  // the game's own copy was read
    Check(form, 2)->click();
    // The key goes to the text box, which does not use Escape, and passes on to the dialog, which
    // rejects.
    QTest::keyClick(Rate(form), Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_FALSE(std::filesystem::exists(fx.File()));
  EXPECT_EQ(ReadBytes(own), "ShowFPS = 0\r\n");

  FormGlide form(fx.where, fx.desktop);
  form.show();
  Key(form, 2)->setCurrentIndex(Key(form, 2)->findText(QStringLiteral("F11")));
  Button(form, "Command1")->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  const std::string global = ReadBytes(fx.File());
  // The 0 came from the game's copy: accepting carries the game's values into the global file as
  // well.
  EXPECT_NE(global.find("\r\nShowFPS\t\t\t= 0\r\n"), std::string::npos) << global;
  EXPECT_NE(global.find("\r\nKey_ShowFPS\t\t= 0x7A\r\n"), std::string::npos) << global;
  EXPECT_EQ(ReadBytes(own), global);
  EXPECT_TRUE(fx.desktop.messages.empty());
}

TEST(FormGlide, UnwritableFileIsReportedThenTheDialogCloses) {
  Fixture fx;
  WriteBytes(fx.File(), "ShowFPS = 0\r\n");
  // Has to follow the write above, which needs the permission this takes away.
  std::filesystem::permissions(fx.File(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  FormGlide form(fx.where, fx.desktop);
  form.show();
  Button(form, "Command1")->click();
  // Must stop the test on failure, because the next lines read the first message.
  ASSERT_EQ(fx.desktop.messages.size(), 1u);
  EXPECT_EQ(fx.desktop.messages[0].title, QStringLiteral("VoRn Front End"));
  EXPECT_EQ(fx.desktop.messages[0].text, Q(fx.File() + " could not be written (read-only)."));
  // The dialog does not stay open for another try, so the changes in it are gone once the message
  // has been given.
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(ReadBytes(fx.File()), "ShowFPS = 0\r\n");
}

// Positions are relative to the parent widget, so these comparisons hold while the compared
// controls share one parent.
TEST(FormGlide, ControlsStandTidilyWithEachKeyListLevelWithItsFeature) {
  Fixture fx;
  FormGlide form(fx.where, fx.desktop);
  form.show();
  test::ExpectTidyLayout(form);
  for (int k = 1; k <= 5; ++k) {
    const QRect key = Key(form, k)->geometry();
    const QRect feature = Check(form, k)->geometry();
    // Asks for overlap, not equal tops, since a list and a check box may differ in height: a list
    // from 40 to 63 passes with a box centred on 51.
    EXPECT_TRUE(key.top() <= feature.center().y() && feature.center().y() <= key.bottom()) << k;
    EXPECT_GT(key.left(), List(form, "cmbFiltering")->geometry().right()) << k;
  }
  EXPECT_LT(Find<QLabel>(&form, "Label1")->geometry().bottom(), Key(form, 1)->y());
  EXPECT_LT(Button(form, "Command3")->x(), Button(form, "Command1")->x());
  EXPECT_LT(Button(form, "Command1")->x(), Button(form, "Command2")->x());
  if (const char* shots = std::getenv("VORNFE_SCREENSHOTS")) form.grab().save(Q(std::string(shots) + "/formGlide.png"));
}

}  // namespace
}  // namespace vorn
