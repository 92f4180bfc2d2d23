/*
 * Drives the history dialog and the windows that feed it against real files in temporary folders,
 * with a fake desktop standing in for message boxes. A write made while versions are being kept
 * hands the file's previous bytes to the store registered as the version sink. The dialog then
 * lists those versions, compares the chosen one with the file as it is now on another thread, and
 * writes it back on request. Because the comparison arrives later, its text has to be waited for
 * after each change of selection. The sink is shared by the whole program, so it must be
 * registered before a save and cleared when the test ends.
 */
#include "history/formhistory_qt.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdio>

#include "common/qtext_qt.h"
#include "common/settings_store.h"
#include "common/versions.h"
#include "common/files.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "formkit/layout_check.h"
#include "history/history.h"
#include "launcher/formmain_qt.h"
#include "renderer/formvideo_qt.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::Find;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using test::WriteSized;

// The clock is fixed at 14:05:09 on 2026-12-15, which lets the tests compare the listed dates and
// times exactly. The history lives in its own temporary folder, apart from the emulator's files.
struct Fixture {
  TempDir emu, data;
  HistoryStore history;
  test::ScopedClock clock{{2026, 12, 15, 14, 5, 9}};
  test::FakeDesktop desktop;
  explicit Fixture(HistoryBounds bounds = {}) : history(data / "history", bounds) { SetVersionSink(&history); }
  // Runs before the members are destroyed, so the sink is cleared while `history` still exists.
  ~Fixture() { SetVersionSink(nullptr); }
  void Save(const std::string& name, const std::string& bytes, Writer writer) {
    // What is kept is the content being replaced, labelled with the writer that replaced it.
    // Writing 800 over 640 as VideoSetup stores the 640 text under "Video Setup dialog".
    // WriteBytes, used for the starting contents, adds no version.
    KeepingVersions keeping(emu.App(), writer);
    ASSERT_TRUE(WriteFileBytes(emu / name, bytes));
  }
};

// The differences, once the comparison off the window's thread is in.
std::string Differences(QPlainTextEdit* diff, int ms = 5000) {
  // Waits for the placeholder to go away, running the event loop meanwhile. On a timeout the check
  // fails and the placeholder itself is returned.
  EXPECT_TRUE(test::WaitFor([diff] { return diff->toPlainText() != QStringLiteral("Comparing..."); }, ms));
  return S(diff->toPlainText());
}

// Flattens each row to "number|date|time|writer", in the order shown.
std::vector<std::string> Rows(QTreeWidget* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    rows.push_back(S(item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2) +
                     QLatin1Char('|') + item->text(3)));
  }
  return rows;
}

TEST(FormHistory, ListsVersionsShowsTheDifferencesAndRestoresAndUndoes) {
  Fixture f;
  std::filesystem::create_directories(f.emu.path() / "cfg");
  WriteBytes(f.emu / "renderer.cfg", "XSize = 640\r\nYSize = 480\r\n");
  f.Save("renderer.cfg", "XSize = 800\r\nYSize = 480\r\n", Writer::VideoSetup);
  // Version 1 now holds the 640 text and version 2 the 800 text, while the file itself says 1024.
  f.Save("renderer.cfg", "XSize = 1024\r\nYSize = 480\r\n", Writer::StartUp);
  WriteBytes(f.emu / "cfg/11 Strider 2 (USA)_controller.cfg", "own");
  f.Save("cfg/11 Strider 2 (USA)_controller.cfg", "copied", Writer::LaunchCopy);

  FormHistory form(f.history, f.emu.App(), f.desktop);
  form.show();
  EXPECT_EQ(form.objectName(), QStringLiteral("formHistory"));
  test::ExpectTidyLayout(form);
  auto* files = Find<QListWidget>(&form, "lstFiles");
  auto* versions = Find<QTreeWidget>(&form, "lstVersions");
  auto* diff = Find<QPlainTextEdit>(&form, "txtDiff");
  ASSERT_EQ(files->count(), 2);
  EXPECT_EQ(files->item(0)->text(), QStringLiteral("cfg/11 Strider 2 (USA)_controller.cfg"));
  EXPECT_EQ(files->item(1)->text(), QStringLiteral("renderer.cfg"));

  files->setCurrentRow(1);
  // Newest first. Numbers run across the files of the folder rather than per file: the cfg copy
  // above took 3, which is why the first restore below is listed as 4.
  EXPECT_EQ(Rows(versions), (std::vector<std::string>{"2|2026-12-15|14:05:09|Start-up (new emulator release)",
                                                      "1|2026-12-15|14:05:09|Video Setup dialog"}));
  // The newest version is chosen first; the view is from it to the file now.
  EXPECT_EQ(Differences(diff),
            "--- renderer.cfg (version 2)\n+++ renderer.cfg (now)\n@@ -1,2 +1,2 @@\n-XSize = 800\n+XSize = 1024\n"
            " YSize = 480\n");
  versions->setCurrentItem(versions->topLevelItem(1));
  EXPECT_NE(Differences(diff).find("-XSize = 640\n+XSize = 1024"), std::string::npos) << S(diff->toPlainText());

  // Writes version 1 back, so the file says 640 again, and keeps the 1024 text it replaced as
  // version 4.
  Find<QPushButton>(&form, "btnRestore")->click();
  EXPECT_TRUE(f.desktop.messages.empty());
  EXPECT_TRUE(form.RestoredAny());
  EXPECT_EQ(ReadBytes(f.emu / "renderer.cfg"), "XSize = 640\r\nYSize = 480\r\n");
  // The file as it was became the newest version, chosen at once: the view
  // shows what undoing would bring back.
  EXPECT_EQ(files->currentItem()->text(), QStringLiteral("renderer.cfg"));
  ASSERT_EQ(versions->topLevelItemCount(), 3);
  EXPECT_EQ(Rows(versions).front(), "4|2026-12-15|14:05:09|Restore");
  EXPECT_NE(Differences(diff).find("-XSize = 1024\n+XSize = 640"), std::string::npos) << S(diff->toPlainText());

  // Version 4 is still selected, so the same button now undoes the restore: 1024 returns to the
  // file and the 640 text becomes version 5.
  Find<QPushButton>(&form, "btnRestore")->click();  // undone
  EXPECT_EQ(ReadBytes(f.emu / "renderer.cfg"), "XSize = 1024\r\nYSize = 480\r\n");
  EXPECT_EQ(Rows(versions).front(), "5|2026-12-15|14:05:09|Restore");
  EXPECT_NE(Differences(diff).find("-XSize = 640\n+XSize = 1024"), std::string::npos) << S(diff->toPlainText());
  // The rows are now 5, 4, 2, 1. Row 1 is version 4, whose 1024 text equals the file.
  versions->setCurrentItem(versions->topLevelItem(1));
  EXPECT_EQ(Differences(diff), "Version 4 is the same as the file now.");

  // A file that cannot be written back: said, and left as it is.
  std::filesystem::permissions(test::Native(f.emu / "renderer.cfg"), std::filesystem::perms::owner_read);
  // Row 3 is version 1 with the 640 text, which differs from the file, so restoring it needs a
  // real write and runs into the read-only permission.
  versions->setCurrentItem(versions->topLevelItem(3));
  Find<QPushButton>(&form, "btnRestore")->click();
  ASSERT_EQ(f.desktop.messages.size(), 1u);
  EXPECT_EQ(S(f.desktop.messages[0].text), ResolvePath(f.emu / "renderer.cfg") + " could not be written (read-only).");
  EXPECT_EQ(ReadBytes(f.emu / "renderer.cfg"), "XSize = 1024\r\nYSize = 480\r\n");
}

// What the file holds now cannot be kept (here: it is over the bound): the
// dialog asks before it is lost, and "No" leaves it.
TEST(FormHistory, ARestoreThatWouldLoseTheFileAsksFirst) {
  // The second bound is the 200 bytes quoted in the question; the 300 bytes written below exceed
  // it.
  Fixture f({50, 200});
  WriteBytes(f.emu / "renderer.cfg", "old\r\n");
  f.Save("renderer.cfg", "mid\r\n", Writer::VideoSetup);
  const std::string big(300, 'x');
  // Written past the history, so version 1 with "old" remains the newest version and the one the
  // dialog selects.
  WriteBytes(f.emu / "renderer.cfg", big);
  FormHistory form(f.history, f.emu.App(), f.desktop);
  auto* restore = Find<QPushButton>(&form, "btnRestore");

  // The fake desktop answers "No" unless told otherwise, so this click must leave the file, the
  // messages and RestoredAny() untouched.
  restore->click();
  ASSERT_EQ(f.desktop.questions.size(), 1u);
  const std::string asked = S(f.desktop.questions[0].text);
  EXPECT_NE(asked.find("larger than the history's bound of 200 bytes"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Restore version 1 all the same?"), std::string::npos) << asked;
  EXPECT_EQ(f.desktop.questions[0].parent, &form);
  EXPECT_EQ(ReadBytes(f.emu / "renderer.cfg"), big);
  EXPECT_TRUE(f.desktop.messages.empty());
  EXPECT_FALSE(form.RestoredAny());

  // With "Yes" the restore goes ahead although the 300 bytes are lost, and a message afterwards
  // says so.
  f.desktop.answer = true;
  restore->click();
  EXPECT_EQ(f.desktop.questions.size(), 2u);
  EXPECT_EQ(ReadBytes(f.emu / "renderer.cfg"), "old\r\n");
  EXPECT_TRUE(form.RestoredAny());
  ASSERT_EQ(f.desktop.messages.size(), 1u);
  EXPECT_EQ(S(f.desktop.messages[0].text),
            "The previous contents of " + ResolvePath(f.emu / "renderer.cfg") + " could not be kept in the history.");
}

// A version of megabytes: the dialog is there at once and the window keeps
// answering while the two are compared; what is shown is bounded.
TEST(FormHistory, AHugeVersionIsComparedWithoutHoldingTheWindow) {
  Fixture f;
  std::string huge;
  // Builds at least 12 MiB of numbered lines, "Key0 = 0", "Key1 = 7" and so on. No two are alike
  // and none occurs in the one-line file that replaces them, so the whole version counts as a
  // difference.
  for (int i = 0; huge.size() < (12u << 20); ++i) huge += "Key" + std::to_string(i) + " = " + std::to_string(i * 7) + "\r\n";
  WriteBytes(f.emu / "renderer.cfg", huge);
  f.Save("renderer.cfg", "XSize = 640\r\n", Writer::VideoSetup);

  QElapsedTimer opening;
  opening.start();
  FormHistory form(f.history, f.emu.App(), f.desktop);
  form.show();
  // Taken before the event loop gets to run, so it covers building and showing the dialog without
  // waiting for the comparison.
  const qint64 openMs = opening.elapsed();
  auto* diff = Find<QPlainTextEdit>(&form, "txtDiff");
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  // The ticks need the window's thread to be free: a comparison done there would hold them back.
  ticker.start(20);
  QElapsedTimer comparing;
  comparing.start();
  const std::string shown = Differences(diff, 60000);
  const qint64 compareMs = comparing.elapsed();
  std::printf("[ measure  ] dialog open in %lld ms; 12 MB compared in %lld ms, %d window ticks meanwhile\n",
              static_cast<long long>(openMs), static_cast<long long>(compareMs), ticks);
  EXPECT_LT(openMs, 1000);
  // A shorter comparison says too little about the window. At 200 ms about ten ticks are due, and
  // asking for two leaves room for a busy machine.
  if (compareMs >= 200) {
    EXPECT_GE(ticks, 2) << "the window did not answer while comparing";
  }
  // rfind() from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(shown.rfind("--- renderer.cfg (version 1)\n+++ renderer.cfg (now)\n", 0), 0u) << shown.substr(0, 200);
  EXPECT_NE(shown.find("more lines of differences are not shown)\n"), std::string::npos) << shown.substr(shown.size() - 200);
  // The view has one block per line, so this caps what is displayed although the version runs to
  // hundreds of thousands of lines.
  EXPECT_LT(diff->document()->blockCount(), 20010);
}

TEST(FormHistory, AnEmptyHistoryHasNothingToRestore) {
  Fixture f;
  FormHistory form(f.history, f.emu.App(), f.desktop);
  EXPECT_EQ(Find<QListWidget>(&form, "lstFiles")->count(), 0);
  EXPECT_FALSE(Find<QPushButton>(&form, "btnRestore")->isEnabled());
}

TEST(FormHistory, ADialogsAcceptKeepsTheVersionAndSaysOnceWhenItCouldNot) {
  Fixture f;
  WriteBytes(f.emu / "renderer.cfg", "hand-tuned\r\n");
  {
    FormVideo form({f.emu.App(), false, ""}, f.desktop);
    // Accept rewrites renderer.cfg, and the hand-written text it replaces must turn up in the
    // history.
    Find<QPushButton>(&form, "Command1")->click();
  }
  EXPECT_TRUE(f.desktop.messages.empty());
  auto file = f.history.FindFile(f.emu.App(), "renderer.cfg");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->versions.front().writer, Writer::VideoSetup);
  EXPECT_EQ(f.history.VersionBytes(f.emu.App(), "renderer.cfg", file->versions.front().id), "hand-tuned\r\n");

  // The history's folder cannot be made: the file is saved all the same and
  // the Accept's one message says the version was not kept.
  HistoryStore blocked(f.data / "blocked");
  // An ordinary file at the path where the store wants its folder is what keeps the folder from
  // being created.
  WriteBytes(f.data / "blocked", "");
  // From here on, saves report to the blocked store instead of the fixture's.
  SetVersionSink(&blocked);
  WriteBytes(f.emu / "renderer.cfg", "hand-tuned again\r\n");
  {
    FormVideo form({f.emu.App(), false, ""}, f.desktop);
    Find<QPushButton>(&form, "Command1")->click();
  }
  // Shows that the save itself went through even though keeping the old text failed.
  EXPECT_NE(ReadBytes(f.emu / "renderer.cfg"), "hand-tuned again\r\n");
  ASSERT_EQ(f.desktop.messages.size(), 1u);
  EXPECT_EQ(S(f.desktop.messages[0].text),
            "The previous contents of " + ResolvePath(f.emu / "renderer.cfg") + " could not be kept in the history.");
}

TEST(FormHistory, StartUpsRewriteIsKeptAndTheFileMenuOpensTheDialog) {
  Fixture f;
  WriteSized(f.emu / "Vorn.exe", 434177);  // release 0.9: an empty store last saw 0.5
  WriteBytes(f.emu / "vorn.cfg", "--use-sound=no\r\n");
  MemorySettingsStore store;
  FormMain window(store, f.emu.App(), f.desktop);
  QAction* entry = Find<QAction>(&window, "mnuFileHistory");
  EXPECT_EQ(entry->text(), QStringLiteral("&History..."));
  EXPECT_FALSE(entry->isEnabled());
  // The menu entry stays disabled until the window has been given a history to show.
  window.UseHistory(&f.history);
  EXPECT_TRUE(entry->isEnabled());
  // Start-up finds a newer release than the store last saw and rewrites vorn.cfg, so the old line
  // becomes version 1.
  window.Startup();

  std::vector<std::string> listed;
  // Queued before the entry is triggered, because the dialog is modal and trigger() returns only
  // once it has closed. If another window or none is active, `listed` stays empty and the check
  // below fails.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<FormHistory*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* files = Find<QListWidget>(dialog, "lstFiles");
    for (int i = 0; i < files->count(); ++i) listed.push_back(S(files->item(i)->text()));
    auto* versions = Find<QTreeWidget>(dialog, "lstVersions");
    // Column 3 is the writer, here the label for a rewrite at start-up.
    if (versions->topLevelItemCount() > 0) listed.push_back(S(versions->topLevelItem(0)->text(3)));
    // Closes the dialog so that trigger() can return.
    dialog->reject();
  });
  entry->trigger();
  EXPECT_EQ(listed, (std::vector<std::string>{"vorn.cfg", "Start-up (new emulator release)"}));
  EXPECT_EQ(f.history.VersionBytes(f.emu.App(), "vorn.cfg", 1), "--use-sound=no\r\n");
}

}  // namespace
}  // namespace vorn
