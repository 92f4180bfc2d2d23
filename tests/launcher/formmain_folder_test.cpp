// The main window's emulator folder chooser, the output watch after a launch
// and the launcher's own output viewer.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "arcade/formarcade_qt.h"
#include "common/qtext_qt.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "formkit/layout_check.h"
#include "launcher/formmain_qt.h"
#include "launcher/launch.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::TempDir;
using test::WriteBytes;
using test::WriteSized;

// Tests the main window against a recording desktop and an in-memory settings store: choosing the
// emulator's folder, watching a launched program's output, and showing output.txt. A test prepares
// temporary folders, builds a Window, presets settings and desktop answers, then calls Startup()
// before it launches or opens anything. Results are read back from the form, the store, the
// recorded prompts and messages, and the files on disk. The form works on the store and desktop
// held beside it, so both are declared before it and outlive it. Calls that may block in a modal
// dialog are driven by timers started beforehand.
struct Window {
  explicit Window(const std::string& programFolder) : form(store, programFolder, desktop) {
    // Samples the cursor while the wait runs, because the launch has put it back by the time it
    // returns. overrideCursor() is null when no override is set, which counts as not busy. A later
    // wait overwrites the value of an earlier one.
    desktop.onWait = [this](int) {
      const QCursor* c = QApplication::overrideCursor();
      busyDuringWait = c && c->shape() == Qt::WaitCursor;
    };
  }
  // Builds a fresh copy on each call, so a polling predicate sees messages that arrived since the
  // last look. Titles and texts become standard strings that compare directly with literals.
  std::vector<std::pair<std::string, std::string>> Messages() const {
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& m : desktop.messages) shown.emplace_back(S(m.title), S(m.text));
    return shown;
  }
  MemorySettingsStore store;
  test::FakeDesktop desktop;
  FormMain form;
  bool busyDuringWait = false;
};

bool FolderIsEmpty(const TempDir& dir) { return std::filesystem::is_empty(dir.path()); }

// Saves what a person would see when VORNFE_SHOTS names a folder.
void Shot(QWidget* w, const char* name) {
  // With the variable unset nothing is written, so an ordinary run leaves no pictures behind.
  if (const char* folder = std::getenv("VORNFE_SHOTS")) w->grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + Q(name));
}

// Runs start-up with a scripted series of chooser answers. A folder without the emulator brings
// the chooser back; a good folder or a cancel ends the series.
TEST(EmulatorFolder, StartUpWithoutTheEmulatorAsksForItsFolder) {
  enum Answer { Good, Empty, Cancel };
  const struct {
    const char* what;
    bool stored;  // "AppPath" names the program's folder; else the first start
    std::vector<Answer> answers;
    bool found;
  } cases[] = {
      {"first start, chosen", false, {Good}, true},
      {"first start, cancelled", false, {Cancel}, false},
      {"first start, a folder without Vorn.exe, then one with it", false, {Empty, Good}, true},
      {"stored, chosen", true, {Good}, true},
      {"stored, a folder without Vorn.exe, then cancelled", true, {Empty, Cancel}, false},
  };
  for (const auto& c : cases) {
    TempDir own, good, empty, work;
    WriteSized(good / "Vorn.exe", 651264);  // release 1.02
    // Started from a shell in `work`: the first start's chooser opens there,
    // not in the program's folder (/usr/bin once installed).
    const std::filesystem::path wasIn = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is saved first and put back after
    // start-up; later cases and tests would otherwise inherit this case's folder.
    std::filesystem::current_path(work.path());
    Window w(own.App());
    // Start-up reads the setting, so storing it after the form is built but before Startup() is
    // early enough.
    if (c.stored) w.store.Set("Settings", "AppPath", own.App());
    // The answers are queued in the order the chooser will ask for them. A null QString stands for
    // a cancelled chooser.
    for (Answer a : c.answers)
      w.desktop.folderAnswers.push_back(a == Good ? Q(good.path().string()) : a == Empty ? Q(empty.path().string()) : QString());
    w.form.Startup();
    // One prompt per answer shows that the chooser came back after a bad folder and stopped in
    // time: {Empty, Good} needs two prompts, {Cancel} one.
    EXPECT_EQ(w.desktop.folderPrompts.size(), c.answers.size()) << c.what;
    EXPECT_EQ(w.desktop.folderPrompts.front(), QStringLiteral("Choose the folder that holds Vorn.exe")) << c.what;
    std::filesystem::current_path(wasIn);
    // Every reopening starts from the same place, even after another folder was picked in between.
    for (const QString& start : w.desktop.folderStarts)
      EXPECT_EQ(S(start), c.stored ? own.App() : work.App()) << c.what;
    // The stored folder's message before the chooser; one per chosen folder without it.
    std::vector<std::string> expected;
    // For "stored" with {Empty, Cancel} this gives two messages, the stored folder's and then the
    // empty one's; a first start answered with Good or Cancel gives none.
    if (c.stored) expected.push_back(own.App() + "Vorn.exe does not exist.");
    for (Answer a : c.answers)
      if (a == Empty) expected.push_back(empty.App() + "Vorn.exe does not exist.");
    std::vector<std::string> shown;
    for (const auto& [title, text] : w.Messages()) shown.push_back(text);
    EXPECT_EQ(shown, expected) << c.what;
    EXPECT_EQ(test::Find<QPushButton>(&w.form, "Command1")->isEnabled(), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(w.form.AppPath(), good.App()) << c.what;
      EXPECT_EQ(w.store.Get("Settings", "AppPath"), good.App()) << c.what;
      EXPECT_EQ(w.form.VornVer(), "1.02") << c.what;
      EXPECT_TRUE(std::filesystem::exists(good / "vorn.cfg")) << c.what;  // release changed: rewritten there
    } else {
      // Without an emulator the form stays on the program's folder and reports release 0.9. A
      // first start must also leave "AppPath" unset, or the next start would no longer count as a
      // first one.
      EXPECT_EQ(w.form.AppPath(), own.App()) << c.what;
      EXPECT_EQ(w.store.Get("Settings", "AppPath").has_value(), c.stored) << c.what;
      EXPECT_EQ(w.form.VornVer(), "0.9") << c.what;
      // The line under the list names a folder only when one was chosen.
      const std::string ownFolder = own.App().substr(0, own.App().size() - 1);
      // The label names the folder without the trailing separator that App() carries, hence the
      // last character cut off above.
      EXPECT_EQ(S(test::Find<QLabel>(&w.form, "lblCredits(0)")->text()),
                c.stored ? "No Vorn.exe in " + ownFolder + ": File > Emulator Folder..."
                         : "No emulator folder chosen yet: File > Emulator Folder...")
          << c.what;
    }
    // Nothing is written into a folder without the emulator.
    EXPECT_TRUE(FolderIsEmpty(own)) << c.what;
    EXPECT_TRUE(FolderIsEmpty(empty)) << c.what;
  }
}

TEST(EmulatorFolder, TheFileMenuEntryChoosesAgainAndReloadsTheFolder) {
  TempDir first, second, empty;
  WriteSized(first / "Vorn.exe", 434177);  // release 0.9
  WriteSized(second / "Vorn.exe", 651264);  // release 1.02
  Window w(first.App());
  w.form.Startup();
  EXPECT_TRUE(w.desktop.folderPrompts.empty());  // the emulator is there: no chooser
  // Release 0.9 lists 26 games; the count rises above that once the folder with release 1.02 is
  // loaded, which shows that the list was refilled.
  EXPECT_EQ(test::Find<QComboBox>(&w.form, "cmbGames")->count(), 26);

  // "Emulator &Folder..." sits just above "E&xit".
  QAction* entry = test::Find<QAction>(&w.form, "mnuFileFolder");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("Emulator &Folder..."));
  QList<QAction*> file = w.form.menuBar()->actions().first()->menu()->actions();
  int at = static_cast<int>(file.indexOf(entry));
  // indexOf() gives -1 for a missing entry, and at + 1 would then point to the menu's first item,
  // so the test stops here instead.
  ASSERT_GE(at, 0);
  EXPECT_EQ(file.at(at + 1)->objectName(), QStringLiteral("mnuFileExit"));

  entry->trigger();  // cancelled: nothing changes
  EXPECT_EQ(w.form.AppPath(), first.App());
  EXPECT_TRUE(w.Messages().empty());

  // Both answers serve a single trigger: the first folder is refused with a message and the
  // chooser asks again.
  w.desktop.folderAnswers = {Q(empty.path().string()), Q(second.path().string())};
  entry->trigger();
  EXPECT_EQ(w.Messages().size(), 1u);  // the folder without the emulator, then the good one
  EXPECT_EQ(w.form.AppPath(), second.App());
  EXPECT_EQ(w.store.Get("Settings", "AppPath"), second.App());
  EXPECT_EQ(w.form.VornVer(), "1.02");
  EXPECT_GT(test::Find<QComboBox>(&w.form, "cmbGames")->count(), 26);
  EXPECT_TRUE(test::Find<QComboBox>(&w.form, "cmbGames")->isEnabled());
  EXPECT_TRUE(test::Find<QPushButton>(&w.form, "Command1")->isEnabled());
  EXPECT_TRUE(FolderIsEmpty(empty));
}

// A folder given for the run takes precedence over the stored one without replacing it.
TEST(EmulatorFolder, TheCommandLinesFolderIsUsedForTheRunOnly) {
  TempDir stored, given;
  WriteSized(stored / "Vorn.exe", 434177);
  WriteSized(given / "Vorn.exe", 651264);
  Window w("/nowhere/");
  w.store.Set("Settings", "AppPath", stored.path().string());
  w.form.UseEmulatorFolder(given.path().string());
  w.form.Startup();
  EXPECT_EQ(w.form.AppPath(), given.App());
  EXPECT_EQ(w.form.VornVer(), "1.02");
  // The stored text has no trailing separator, so this would also catch the same folder being
  // written back in the App() form.
  EXPECT_EQ(w.store.Get("Settings", "AppPath"), stored.path().string());
}

// An emulator that runs `body`'s echo and sleep lines: a shell script, or on
// Windows the stand-in emulator reading them from its folder.
void WriteProgram(const TempDir& dir, const std::string& body) {
#ifdef _WIN32
  std::filesystem::copy_file(VORNFE_STANDIN, dir / "Vorn.exe", std::filesystem::copy_options::overwrite_existing);
  WriteBytes(dir / "script.txt", body);
#else
  // The shebang line makes the file a program the system can start. The execute permission is set
  // afterwards, since the file has to exist first.
  WriteBytes(dir / "Vorn.exe", "#!/bin/sh\n" + body);
  std::filesystem::permissions(dir / "Vorn.exe", std::filesystem::perms::owner_all);
#endif
}

// The script prints its error after about 0.5 s and ends after about 1 s. The check made by
// Launch() therefore sees only "Loading", and the error has to come from the watch that goes on
// afterwards.
TEST(LaunchFeedback, ALateErrorIsShownOnceAndTheCursorIsBusyDuringTheWait) {
  TempDir dir;
  WriteProgram(dir, "echo Loading\nsleep 0.5\necho 'ERROR: the rom set is missing'\nsleep 0.5\n");
  Window w(dir.App());
  w.form.Startup();
  w.form.Launch();
  EXPECT_TRUE(w.busyDuringWait);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // restored after the wait
  EXPECT_TRUE(w.Messages().empty());                      // the fixed check came too early
  ASSERT_TRUE(test::WaitFor([&] { return !w.Messages().empty(); }, 5000));
  EXPECT_EQ(w.Messages()[0].first, "Vorn Front-End 2.03");
  // The message carries the whole output so far, not just the line with the error.
  EXPECT_EQ(w.Messages()[0].second, "Loading\nERROR: the rom set is missing\n");
  // About half a second of the script is left when the error shows, so this wait runs past its end
  // and gives a second report the chance to appear.
  QTest::qWait(1500);  // the program ends; nothing is shown twice
  EXPECT_EQ(w.Messages().size(), 1u);
}

TEST(LaunchFeedback, TheErrorIsShownWhenTheProgramEndsWithoutTheWholeWait) {
  if (vorn::test::UnderWine()) GTEST_SKIP() << "a process start under Wine takes most of the fixed wait, so an early check cannot be told from the full one";
  TempDir dir;
  WriteProgram(dir, "echo 'ERROR: cannot open roms'\n");
  Window w(dir.App());
  w.desktop.waitsForProgram = true;
  w.form.Startup();
  QElapsedTimer clock;
  // Started after Startup(), so that only the launch is measured.
  clock.start();
  w.form.Launch();
  EXPECT_LT(clock.elapsed(), kOutputWaitMs * 3 / 4);  // generous: only that it did not sit out the wait
  EXPECT_TRUE(w.busyDuringWait);
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_EQ(w.Messages()[0].first, "Vorn Front-End 2.03");
  EXPECT_EQ(w.Messages()[0].second, "ERROR: cannot open roms\n");
}

// The background window the launch opened, while it is open.
QDialog* OpenBezel(FormMain& form) { return form.findChild<QDialog*>(QStringLiteral("formBezel")); }

TEST(LaunchFeedback, NoBackgroundWindowAfterAFailedLaunch) {
  const struct {
    const char* what;
    const char* program;  // null: a Vorn.exe that cannot be run
  } cases[] = {
      {"an ERROR at the check", "echo 'ERROR: rom set missing'\n"},
      {"nothing started", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.program) WriteProgram(dir, c.program);
    else WriteBytes(dir / "Vorn.exe", "not runnable");
    Window w(dir.App());
    w.desktop.waitsForProgram = true;
    w.form.Startup();
    w.form.findChild<QAction*>(QStringLiteral("mnuOptionBezel"))->setChecked(true);
    bool opened = false;
    // An opened background window would hold Launch() in its own event loop. The timer still fires
    // there, notes the window and closes it, so a failure is reported instead of hanging the test.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (QDialog* bezel = OpenBezel(w.form)) {
        opened = true;
        bezel->reject();
      }
    });
    watch.start(20);
    w.form.Launch();
    EXPECT_FALSE(opened);
    ASSERT_EQ(w.Messages().size(), 1u);
    // Both cases must report an ERROR, including the one where no program ran to print it.
    EXPECT_NE(w.Messages()[0].second.find("ERROR"), std::string::npos);
  }
}

TEST(LaunchFeedback, ALateErrorIsOwnedByTheOpenBackgroundWindow) {
  TempDir dir;
  // The error comes at about 0.4 s and the program runs on for 2 s more, so the message appears
  // while the background window is open.
  WriteProgram(dir, "sleep 0.4\necho 'ERROR: late'\nsleep 2\n");
  Window w(dir.App());
  w.form.Startup();
  w.form.findChild<QAction*>(QStringLiteral("mnuOptionBezel"))->setChecked(true);
  QWidget* owner = nullptr;
  bool bezelOpen = false;
  QTimer watch;
  // Each tick gets as far as it can: it waits for the window, then for the message, then records
  // the owner and closes the window, which lets Launch() return.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QDialog* bezel = OpenBezel(w.form);
    if (!bezel) return;
    bezelOpen = true;
    if (w.desktop.messages.empty()) return;
    owner = w.desktop.messages[0].parent;
    EXPECT_EQ(owner, bezel);
    bezel->reject();
  });
  watch.start(20);
  QTimer::singleShot(5000, &w.form, [&] {  // never left hanging, nor outliving the test
    if (QDialog* bezel = OpenBezel(w.form)) bezel->reject();
  });
  w.form.Launch();
  EXPECT_TRUE(bezelOpen);
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_EQ(w.Messages()[0].second, "ERROR: late\n");
  // The owner stays null if the fallback timer closed the window before a message came, in which
  // case the comparison inside the callback never ran. The pointer is only compared here, as the
  // window may be gone by now.
  EXPECT_NE(owner, nullptr);
  EXPECT_NE(owner, &w.form);
}

// Launched from arcade mode, the background window belongs to the arcade
// window, so the system keeps it above that full-screen window.
TEST(LaunchFeedback, TheBackgroundWindowOpensOverArcadeMode) {
  TempDir dir;
  // A silent program that keeps running gives the launch no error to stop at, so the background
  // window opens.
  WriteProgram(dir, "sleep 3\n");
  Window w(dir.App());
  w.form.Startup();
  w.form.show();
  w.form.findChild<QAction*>(QStringLiteral("mnuOptionBezel"))->setChecked(true);
  w.form.OpenArcade();
  // Without a visible arcade window the owner check below would prove nothing; a null Arcade()
  // would even match an owner that was never set.
  ASSERT_TRUE(w.form.Arcade() && w.form.Arcade()->isVisible());
  QWidget* owner = nullptr;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QDialog* bezel = OpenBezel(w.form)) {
      owner = bezel->parentWidget();
      bezel->reject();
    }
  });
  watch.start(20);
  w.form.Launch();
  EXPECT_EQ(owner, w.form.Arcade());
}

TEST(OutputViewer, ShowsTheOutputWhenTheDesktopCannotOpenIt) {
  TempDir dir;
  WriteSized(dir / "Vorn.exe", 434177);
  WriteBytes(dir / "output.txt", "Loading Soul Edge\r\nERROR: rom set souledge not found\r\n");
  Window w(dir.App());
  w.form.Startup();
  w.desktop.openSucceeds = false;
  QString shown;
  bool readOnly = false;
  // Queued before ViewOutput(), which blocks while the viewer is open; the callback runs inside
  // the viewer's event loop.
  QTimer::singleShot(0, [&] {
    auto* viewer = w.form.findChild<QDialog*>(QStringLiteral("formOutput"));
    if (!viewer) {
      ADD_FAILURE() << "no viewer";
      return;
    }
    EXPECT_TRUE(viewer->isModal());
    auto* text = test::Find<QPlainTextEdit>(viewer, "txtOutput");
    shown = text->toPlainText();
    readOnly = text->isReadOnly();
    test::ExpectTidyLayout(*viewer);
    Shot(viewer, "output-viewer.png");
    // Comes last because it closes the viewer and lets ViewOutput() return; text, state and
    // picture are taken before it.
    test::Find<QPushButton>(viewer, "btnClose")->click();
  });
  w.form.ViewOutput();
  EXPECT_EQ(w.desktop.opened, std::vector<QString>{Q(dir / "output.txt")});  // the desktop was asked first
  // The file's CR LF line ends appear as single line feeds in the text box.
  EXPECT_EQ(shown, QStringLiteral("Loading Soul Edge\nERROR: rom set souledge not found\n"));
  EXPECT_TRUE(readOnly);
}

}  // namespace
}  // namespace vorn
