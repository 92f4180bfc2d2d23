#include "launcher/formmain_qt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/qtext_qt.h"
#include "formkit/fake_desktop.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::TempDir;
using test::WriteBytes;
using test::WriteSized;

// A main window on a temporary emulator folder, with its desktop hooks
// recording instead of showing.
struct Launcher {
  explicit Launcher(const TempDir& dir) : window(store, dir.App()) {
    window.SetHooks({[this](const QString& title, const QString& text) { messages.push_back({S(title), S(text)}); },
                     [this](const QString& target) { opened.push_back(S(target)); }, [](int) {}});
    window.SetDesktop(desktop);
  }
  template <typename T>
  T* Find(const char* name) {
    return window.findChild<T*>(Q(name));
  }
  QComboBox* Games() { return Find<QComboBox>("cmbGames"); }
  QAction* Action(const char* name) { return window.findChild<QAction*>(Q(name)); }

  MemorySettingsStore store;
  test::FakeDesktop desktop;  // the folder chooser answers "Cancel"
  FormMain window;
  std::vector<std::pair<std::string, std::string>> messages;
  std::vector<std::string> opened;
};

void MakeEmulator(const TempDir& dir, std::uintmax_t length = 434177) { WriteSized(dir / "Vorn.exe", length); }

TEST(FormMain, FirstStartFromAnEmptyStoreShowsTheDefaults) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.window.Startup();
  EXPECT_TRUE(l.messages.empty());
  EXPECT_EQ(l.window.VornVer(), "0.9");
  EXPECT_EQ(l.window.windowTitle(), QStringLiteral("Vorn Front-End 2.03"));
  EXPECT_TRUE(l.Find<QPushButton>("chkGameSetting")->isChecked());
  EXPECT_FALSE(l.Find<QPushButton>("chkClose")->isChecked());
  EXPECT_FALSE(l.Find<QPushButton>("chkLog")->isChecked());
  EXPECT_FALSE(l.Action("mnuFileOutput")->isVisible());
  EXPECT_FALSE(l.Action("mnuFileSep1")->isVisible());
  EXPECT_FALSE(l.Find<QPushButton>("btnViewOutput")->isVisibleTo(&l.window));
  EXPECT_FALSE(l.Action("mnuFileTrainer")->isVisible());
  EXPECT_EQ(l.Games()->count(), 26);
  EXPECT_EQ(l.Games()->currentIndex(), 0);
  EXPECT_EQ(l.Find<QTimer>("tmrImages")->interval(), 5000);
  EXPECT_FALSE(l.Action("mnuOptionBezel")->isChecked());
  EXPECT_TRUE(l.Find<QPushButton>("Option1")->isChecked());
  EXPECT_FALSE(l.Find<QPushButton>("Option1")->isEnabled());  // no d3d_renderer.vrn
  EXPECT_TRUE(l.Find<QPushButton>("Command1")->isEnabled());
  EXPECT_EQ(l.Find<QLabel>("lblCredits(0)")->text().left(19), QStringLiteral("Vorn 2002 0.9-beta "));
  // Release 0.9 differs from the stored default 0.5: the core options file was written.
  EXPECT_TRUE(std::filesystem::exists(dir / "vorn.cfg"));
}

TEST(FormMain, MissingEmulatorGivesItsMessageAndDisablesPlay) {
  TempDir dir;
  Launcher l(dir);
  l.window.Startup();
  ASSERT_EQ(l.messages.size(), 1u);
  EXPECT_EQ(l.messages[0].first, "VoRn Front End");
  EXPECT_EQ(l.messages[0].second, dir.App() + "Vorn.exe does not exist.");
  EXPECT_FALSE(l.Find<QPushButton>("Command1")->isEnabled());
  EXPECT_EQ(l.window.VornVer(), "0.9");
}

TEST(FormMain, StoredLastGameIsAListPosition) {
  struct Case {
    const char* stored;
    int expected;
  } cases[] = {{"3.6", 4}, {"7", 0}, {"-1", 0}, {"abc", 0}, {"2", 2}};
  for (const auto& c : cases) {
    TempDir dir;
    MakeEmulator(dir);
    // Five present rom archives with the filter on: a list of five entries.
    for (auto set : {"SFEXJ", "SFEX", "SFEXP", "SFEXPJ", "SFEX2"}) WriteBytes(dir / ("roms/" + std::string(set) + ".zip"), "z");
    Launcher l(dir);
    l.store.Set("Settings", "ListAvailableGames", "1");
    l.store.Set("Settings", "LastUsedGame", c.stored);
    l.window.Startup();
    ASSERT_EQ(l.Games()->count(), 5);
    EXPECT_EQ(l.Games()->currentIndex(), c.expected) << c.stored;
  }
}

TEST(FormMain, StoredSwitchesAndRendererAreRestoredAndSavedAtShutDown) {
  TempDir dir;
  MakeEmulator(dir, 651264);
  WriteBytes(dir / "glide_renderer.vrn", "glide");
  WriteBytes(dir / "ogl_renderer.vrn", "ogl");
  Launcher l(dir);
  for (auto [k, v] : {std::pair{"Close", "1"}, {"GameSetting", "0"}, {"Log", "1"}, {"LastUsedRenderer", "2"},
                      {"ShotInterval", "1500"}, {"Bezel", "true"}, {"LastUsedGame", "5"}, {"LastUsedVersion", "1.02"}})
    l.store.Set("Settings", k, v);
  l.window.Startup();
  EXPECT_TRUE(l.Find<QPushButton>("chkClose")->isChecked());
  EXPECT_FALSE(l.Find<QPushButton>("chkGameSetting")->isChecked());
  EXPECT_TRUE(l.Action("mnuFileOutput")->isVisible());
  EXPECT_TRUE(l.Find<QPushButton>("Option3")->isChecked());
  EXPECT_EQ(test::ReadBytes(dir / "renderer.vrn"), "glide");  // the selection copied the stored plug-in
  EXPECT_EQ(l.Find<QTimer>("tmrImages")->interval(), 1500);
  EXPECT_TRUE(l.Action("mnuOptionBezel")->isChecked());
  EXPECT_FALSE(std::filesystem::exists(dir / "vorn.cfg"));  // same release as last time

  l.Games()->setCurrentIndex(9);
  l.Find<QPushButton>("Option2")->click();
  l.Find<QPushButton>("chkLog")->click();
  l.window.close();
  for (auto [k, v] : {std::pair{"LastUsedGame", "9"}, {"Close", "1"}, {"GameSetting", "0"}, {"Log", "0"},
                      {"LastUsedVersion", "1.02"}, {"LastUsedRenderer", "1"}})
    EXPECT_EQ(l.store.Get("Settings", k), v) << k;
}

TEST(FormMain, LogSwitchShowsTheOutputViewerAndTheViewerReportsAMissingFile) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.window.Startup();
  l.Find<QPushButton>("chkLog")->click();
  EXPECT_TRUE(l.Action("mnuFileOutput")->isVisible());
  EXPECT_TRUE(l.Action("mnuFileSep1")->isVisible());
  EXPECT_TRUE(l.Find<QPushButton>("btnViewOutput")->isVisibleTo(&l.window));
  l.Find<QPushButton>("btnViewOutput")->click();
  ASSERT_EQ(l.messages.size(), 1u);
  EXPECT_EQ(l.messages[0].second, "File '" + dir.App() + "output.txt' does not exist.");
  WriteBytes(dir / "output.txt", "log");
  l.Action("mnuFileOutput")->trigger();
  EXPECT_EQ(l.desktop.opened, std::vector<QString>{Q(dir / "output.txt")});
  l.Find<QPushButton>("chkLog")->click();
  EXPECT_FALSE(l.Action("mnuFileOutput")->isVisible());
}

TEST(FormMain, PushButtonCaptionsFitAndEnterPressesTheFocusedViewOutput) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.store.Set("Settings", "LastUsedVersion", "0.9");
  l.store.Set("Settings", "Log", "1");
  l.window.Startup();
  auto* play = l.Find<QPushButton>("Command1");
  auto* view = l.Find<QPushButton>("btnViewOutput");
  for (QPushButton* b : {play, view}) {
    EXPECT_GE(b->width(), b->sizeHint().width()) << S(b->text());  // the caption is not cut off
    EXPECT_LT(b->geometry().right(), l.window.width()) << S(b->text());
  }
  EXPECT_LT(l.Games()->geometry().right(), play->geometry().left());
  EXPECT_LT(l.Find<QLabel>("lblCredits(0)")->geometry().right(), view->geometry().left());

  l.window.show();
  l.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&l.window));
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_EQ(l.messages.size(), 1u);
  EXPECT_EQ(l.messages[0].second, "File '" + dir.App() + "output.txt' does not exist.");
  EXPECT_FALSE(std::filesystem::exists(dir / "VornFE.bat"));
  l.Games()->setFocus();
  QTest::keyClick(l.Games(), Qt::Key_Return);
  EXPECT_TRUE(std::filesystem::exists(dir / "VornFE.bat"));  // elsewhere Enter is "Play"
}

TEST(FormMain, TypingATitleInitialSearchesOnwardAndWraps) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.window.Startup();
  QComboBox* games = l.Games();
  games->setCurrentIndex(10);  // "11 Strider 2 (USA)"
  QTest::keyClick(games, Qt::Key_S);
  EXPECT_EQ(games->currentText(), QStringLiteral("15 Sonic Wings Limited (JP)"));
  games->setCurrentIndex(24);  // "25 Star Sweep (JP) Ver. A"
  QTest::keyClick(games, Qt::Key_S);
  EXPECT_EQ(games->currentText(), QStringLiteral("1 Street Fighter EX (JP)"));
  QTest::keyClick(games, Qt::Key_S, Qt::ShiftModifier);
  EXPECT_EQ(games->currentIndex(), 0);
}

TEST(FormMain, PreviewShowsPicturesGrowsTheWindowAndRunsTheSlideshow) {
  TempDir dir;
  MakeEmulator(dir);
  auto jpeg = [&](const std::string& name, Qt::GlobalColor colour) {
    std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
    QPixmap p(8, 8);
    p.fill(colour);
    ASSERT_TRUE(p.save(Q(dir / name), "JPG"));
  };
  jpeg("shots/SFEXJ.jpg", Qt::red);
  jpeg("shots/SFEX/a.jpg", Qt::red);
  jpeg("shots/SFEX/b.jpg", Qt::green);
  jpeg("shots/SFEX/c.jpg", Qt::blue);
  Launcher l(dir);
  l.window.Startup();
  EXPECT_EQ(l.window.CurrentPicturePath(), dir / "shots/SFEXJ.jpg");  // the first game, selected at start-up
  int tallHeight = l.window.height();
  l.Games()->setCurrentIndex(2);  // no picture
  int shortHeight = l.window.height();
  EXPECT_EQ(tallHeight, shortHeight + 216);

  l.Games()->setCurrentIndex(0);  // one picture
  EXPECT_EQ(l.window.CurrentPicturePath(), dir / "shots/SFEXJ.jpg");
  EXPECT_EQ(l.window.height(), shortHeight + 216);
  EXPECT_FALSE(l.Find<QTimer>("tmrImages")->isActive());

  l.Games()->setCurrentIndex(1);  // a folder of three
  EXPECT_EQ(l.window.CurrentPicturePath(), dir / "shots/SFEX/a.jpg");
  EXPECT_TRUE(l.Find<QTimer>("tmrImages")->isActive());
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i) {
    QMetaObject::invokeMethod(l.Find<QTimer>("tmrImages"), "timeout", Qt::DirectConnection);
    shown.push_back(std::filesystem::path(l.window.CurrentPicturePath()).filename().string());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "a.jpg", "b.jpg"}));

  l.Games()->setCurrentIndex(2);  // none
  EXPECT_EQ(l.window.height(), shortHeight);
  EXPECT_FALSE(l.Find<QTimer>("tmrImages")->isActive());
}

// Runs `act` on the modal dialog `name` as soon as it is open.
void OnDialog(const char* name, std::function<void(QDialog*)> act) {
  QTimer::singleShot(0, [name, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), Q(name));
    act(dialog);
  });
}

TEST(FormMain, ClosingSetupRefillsTheListAndSelectsTheFirstGame) {
  TempDir dir;
  MakeEmulator(dir);
  WriteBytes(dir / "roms/tekken.zip", "z");
  Launcher l(dir);
  l.window.Startup();
  l.Games()->setCurrentIndex(5);
  OnDialog("formConfig", [](QDialog* d) { d->reject(); });
  l.Action("mnuOptionsSetup")->trigger();
  EXPECT_EQ(l.Games()->count(), 26);
  EXPECT_EQ(l.Games()->currentIndex(), 0);

  // "List Only Available Roms" accepted: only the present game is listed.
  OnDialog("formConfig", [](QDialog* d) {
    d->findChild<QCheckBox*>(QStringLiteral("Check2"))->setChecked(true);
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  });
  l.Action("mnuOptionsSetup")->trigger();
  ASSERT_EQ(l.Games()->count(), 1);
  EXPECT_EQ(l.Games()->currentText(), QStringLiteral("21 Tekken (JP) Ver. A"));
  EXPECT_EQ(l.store.Get("Settings", "ListAvailableGames"), "1");
}

TEST(FormMain, RefillAfterSetupEnablesTheListAndPlayByWhatItHolds) {
  // Filter on, no archives: start-up finds the list empty and disables both.
  for (bool emulator : {true, false}) {
    SCOPED_TRACE(emulator ? "with the emulator" : "without the emulator");
    TempDir dir;
    if (emulator) MakeEmulator(dir);
    Launcher l(dir);
    l.store.Set("Settings", "LastUsedVersion", "0.9");
    l.store.Set("Settings", "ListAvailableGames", "1");
    l.window.Startup();
    ASSERT_EQ(l.Games()->count(), 0);
    EXPECT_FALSE(l.Games()->isEnabled());
    EXPECT_FALSE(l.Find<QPushButton>("Command1")->isEnabled());

    auto setup = [&](bool filter) {
      OnDialog("formConfig", [filter](QDialog* d) {
        d->findChild<QCheckBox*>(QStringLiteral("Check2"))->setChecked(filter);
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
      });
      l.Action("mnuOptionsSetup")->trigger();
    };
    setup(false);
    EXPECT_EQ(l.Games()->count(), 26);
    EXPECT_TRUE(l.Games()->isEnabled());
    EXPECT_EQ(l.Find<QPushButton>("Command1")->isEnabled(), emulator);

    setup(true);
    EXPECT_EQ(l.Games()->count(), 0);
    EXPECT_FALSE(l.Games()->isEnabled());
    EXPECT_FALSE(l.Find<QPushButton>("Command1")->isEnabled());
  }
}

TEST(FormMain, FirstStartRewritesTheCoreOptionsOnlyForAReleaseOtherThanTheDefault) {
  for (auto [length, rewritten] : {std::pair{std::uintmax_t{434176}, false}, {std::uintmax_t{664064}, true}}) {
    TempDir dir;
    MakeEmulator(dir, length);
    Launcher l(dir);
    l.window.Startup();
    EXPECT_EQ(std::filesystem::exists(dir / "vorn.cfg"), rewritten) << length;
  }
}

TEST(FormMain, TrainerEntryAndAutoStartNeedRelease09AndTheTrainer) {
  struct Case {
    std::uintmax_t length;
    bool trainer;
    const char* stored;
    bool visible, started;
  } cases[] = {
      {434177, true, "1", true, true},   {434177, true, "0", true, false}, {434177, true, "1.0", true, true},
      {434177, false, "1", false, false}, {651264, true, "1", false, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    MakeEmulator(dir, c.length);
    if (c.trainer) WriteBytes(dir / "vorn 0.9 trainer.EXE", "t");  // found as Windows would
    Launcher l(dir);
    l.store.Set("Settings", "StartTrainer", c.stored);
    l.window.Startup();
    EXPECT_EQ(l.Action("mnuFileTrainer")->isVisible(), c.visible) << c.length << c.trainer << c.stored;
    EXPECT_EQ(!l.opened.empty(), c.started) << c.length << c.trainer << c.stored;
    if (c.started) {
      EXPECT_EQ(l.opened[0], dir / "vorn 0.9 trainer.EXE");
    }
  }
}

TEST(FormMain, ClickingThePictureLaunchesEvenWhilePlayIsDisabled) {
  TempDir dir;
  Launcher l(dir);  // no emulator: "Play" is disabled
  l.store.Set("Settings", "LastUsedVersion", "0.9");
  l.window.Startup();
  ASSERT_FALSE(l.Find<QPushButton>("Command1")->isEnabled());
  QTest::mouseClick(l.Find<QLabel>("Image1"), Qt::LeftButton);
  EXPECT_EQ(test::ReadBytes(dir / "VornFE.bat"), "\"" + dir.App() + "Vorn.exe\" 1 >output.txt\r\n");
}

TEST(FormMain, AboutAndCreditsUseTheirTexts) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.window.Startup();
  l.Action("mnuAbout")->trigger();
  ASSERT_EQ(l.messages.size(), 1u);
  EXPECT_EQ(l.messages[0].first, "VoRn Front End");
  EXPECT_EQ(l.messages[0].second.rfind(S(l.Find<QLabel>("lblCredits(0)")->text()) + "\r\n\r\n", 0), 0u);
  QTest::mouseClick(l.Find<QLabel>("lblCredits(1)"), Qt::LeftButton);
  ASSERT_EQ(l.opened.size(), 1u);
  EXPECT_EQ(l.opened[0], S(l.Find<QLabel>("lblCredits(1)")->toolTip()));
}

}  // namespace
}  // namespace vorn
