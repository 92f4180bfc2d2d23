// The launcher session without a window: launches and their records, the
// collections arcade mode sees, the undo, the lock wait and the hand-over;
// and, with the main window, arcade mode getting the pad back.
#include "launcher/session_qt.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "arcade/formarcade_qt.h"
#include "common/platform/platform.h"
#include "common/preferences.h"
#include "common/qtext_qt.h"
#include "common/settings_qt.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "history/history.h"
#include "launcher/formmain_qt.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::TempDir;
using test::WriteBytes;

// An emulator that notes its arguments and runs while the file "hold" is there.
void MakeStandIn(const TempDir& dir) { test::PlaceStandIn(dir / "Vorn.exe"); }

// Counts the preference writes.
struct CountingStore : MemorySettingsStore {
  bool Set(const std::string& section, const std::string& key, const std::string& value) override {
    ++writes;
    return MemorySettingsStore::Set(section, key, value);
  }
  int writes = 0;
};

struct Session {
  explicit Session(const TempDir& d, const std::string& recordsFile = {}) : dir(d), session(store, d.App(), desktop) {
    MakeStandIn(dir);
    session.SetClock([this] { return now; });
    if (!recordsFile.empty()) session.UseRecordsFile(recordsFile);
    QObject::connect(&session, &LauncherSession::RecordsChanged, [this] { ++recordChanges; });
    session.ResolveStartupFolder();
    session.LoadEmulatorFolder(false);
    session.LoadStoredSwitches();
  }
  // Plays list entry `index` for `seconds` on the session's clock (milliseconds).
  void Play(int index, long long seconds) {
    WriteBytes(dir / "hold", "");
    std::filesystem::remove(test::Native(dir / "args.txt"));
    session.Select(index);
    const int before = recordChanges;
    session.Launch();
    const std::string args = test::WaitForLine(dir / "args.txt", 5000);
    ASSERT_EQ(args.substr(0, args.find('\n')), std::to_string(index + 1));
    ASSERT_TRUE(session.EmulatorRunning());
    now += seconds * 1000;
    std::filesystem::remove(test::Native(dir / "hold"));
    // The start's record, then the end's once the watch sees it.
    ASSERT_TRUE(test::WaitFor([&] { return recordChanges == before + 2; }, 5000));
  }
  std::string Text(int index) const { return session.AllTexts()[static_cast<std::size_t>(index)]; }

  const TempDir& dir;
  CountingStore store;
  test::FakeDesktop desktop;
  LauncherSession session;
  long long now = 1000;
  int recordChanges = 0;
};

TEST(LauncherSession, LaunchesAndEndsGivePlayCountsTimeAndTheRecentList) {
  struct Launch {
    int index;
    long long seconds;
  };
  struct Case {
    const char* name;
    std::vector<Launch> launches;
    std::vector<int> recent;  // list positions, newest first
    std::vector<std::pair<int, ArcadeHost::PlayStats>> stats;
  };
  const Case cases[] = {
      {"one game", {{2, 95}}, {2}, {{2, {1, 95}}, {0, {0, 0}}}},
      {"a replay adds up and moves to the top",
       {{0, 60}, {1, 30}, {0, 5}},
       {0, 1},
       {{0, {2, 65}}, {1, {1, 30}}}},
      {"a game that ends at once still counts a play", {{3, 0}}, {3}, {{3, {1, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Session s(dir);
    for (const Launch& l : c.launches) {
      s.Play(l.index, l.seconds);
      if (testing::Test::HasFatalFailure()) return;
    }
    s.session.ShowCollection(Collection::Recent);
    std::vector<std::string> recent;
    for (int i : c.recent) recent.push_back(s.Text(i));
    EXPECT_EQ(s.session.GameTexts(), recent);
    s.session.ShowCollection(Collection::All);
    for (const auto& [index, stats] : c.stats) {
      EXPECT_EQ(s.session.StatsOf(index).plays, stats.plays) << index;
      EXPECT_EQ(s.session.StatsOf(index).seconds, stats.seconds) << index;
    }
  }
}

TEST(LauncherSession, RecordsAreReadBackAfterARestartAndStayOutOfTheEmulatorAndPreferences) {
  TempDir dir, data;
  const std::string file = RecordsPath(std::nullopt, data.App());
  {
    Session s(dir, file);
    const int writes = s.store.writes;
    s.session.ToggleFavourite(4);
    s.Play(1, 42);
    EXPECT_EQ(s.store.writes, writes);  // no preference written for either
  }
  EXPECT_TRUE(std::filesystem::exists(test::Native(file)));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("play"), std::string::npos) << entry.path();

  Session again(dir, file);
  EXPECT_TRUE(again.session.IsFavourite(4));
  EXPECT_FALSE(again.session.IsFavourite(1));
  EXPECT_EQ(again.session.StatsOf(1).plays, 1);
  EXPECT_EQ(again.session.StatsOf(1).seconds, 42);
  again.session.ShowCollection(Collection::Recent);
  EXPECT_EQ(again.session.GameTexts(), std::vector<std::string>{again.Text(1)});
}

TEST(LauncherSession, RecordsThatCannotBeSavedAreToldAndTheOldFileStays) {
  TempDir dir, data;
  const std::string file = data / "play.txt";
  PlayRecords old;
  RecordStart(old[dir.App()], "kept");
  ASSERT_TRUE(SaveRecords(file, old));
  Session s(dir, file);
  // A plain file where the records' folder would be: the save cannot happen.
  s.session.UseRecordsFile(file + "/play.txt");
  s.session.ToggleFavourite(0);
  ASSERT_EQ(s.desktop.messages.size(), 1u);
  EXPECT_NE(S(s.desktop.messages[0].text).find(file + "/play.txt"), std::string::npos) << S(s.desktop.messages[0].text);
  EXPECT_EQ(LoadRecords(file), old);
}

// The wait for the emulator's first output is play time: it runs from the
// emulator's start, also for a game over within that wait.
TEST(LauncherSession, PlayTimeRunsFromTheEmulatorsStart) {
  struct Case {
    const char* name;
    bool runsOn;          // still running after the wait
    long long waitMs;     // the wait for its output, on the session's clock
    long long afterMs;    // then, until it ends
    long long seconds;    // recorded
  };
  const Case cases[] = {
      {"3.02 s in all", true, 2000, 1020, 3},
      {"12.06 s in all", true, 2000, 10060, 12},
      {"over within the wait", false, 1600, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Session s(dir);
    s.desktop.waitsForProgram = true;
    s.desktop.onWait = [&](int) { s.now += c.waitMs; };
    if (c.runsOn) WriteBytes(dir / "hold", "");
    s.session.Select(1);
    const int before = s.recordChanges;
    s.session.Launch();
    ASSERT_EQ(s.session.EmulatorRunning(), c.runsOn);
    s.now += c.afterMs;
    std::filesystem::remove(test::Native(dir / "hold"));
    ASSERT_TRUE(test::WaitFor([&] { return s.recordChanges == before + (c.runsOn ? 2 : 1); }, 5000));
    EXPECT_EQ(s.session.StatsOf(1).plays, 1);
    EXPECT_EQ(s.session.StatsOf(1).seconds, c.seconds);
  }
}

// Two launchers on their own emulator folders share one data folder: each
// change goes into what the file holds now, so neither erases the other's.
TEST(LauncherSession, LaunchersSharingTheRecordsFileKeepEachOthersPlays) {
  TempDir one, two, data;
  const std::string file = RecordsPath(std::nullopt, data.App());
  Session a(one, file), b(two, file);  // both have read the file before either plays
  a.Play(0, 10);
  b.Play(1, 20);
  a.session.ToggleFavourite(2);
  b.Play(1, 5);
  const auto records = LoadRecords(file);
  ASSERT_TRUE(records);
  const FolderRecords& ra = records->at(one.App());
  const FolderRecords& rb = records->at(two.App());
  EXPECT_EQ(ra.recent.size(), 1u);
  EXPECT_EQ(rb.recent.size(), 1u);
  EXPECT_EQ(a.session.StatsOf(0).plays, 1);
  EXPECT_EQ(a.session.StatsOf(0).seconds, 10);
  EXPECT_TRUE(a.session.IsFavourite(2));
  EXPECT_EQ(b.session.StatsOf(1).plays, 2);
  EXPECT_EQ(b.session.StatsOf(1).seconds, 25);
  Session again(one, file);
  EXPECT_EQ(again.session.StatsOf(0).seconds, 10);
  EXPECT_TRUE(again.session.IsFavourite(2));
}

// A later version's file, or one with lines this one cannot read, is shown
// as far as it can be read, said once with its path and never rewritten.
TEST(LauncherSession, RecordsItDoesNotUnderstandAreToldOnceAndLeftAsTheyAre) {
  for (const char* text : {"VornFE play records 2\nfolder\t%s\ngame\tx\t1\t9\t90\n",
                           "VornFE play records 1\nfolder\t%s\ngame\tx\t1\t9\t90\nwhatever\n"}) {
    TempDir dir, data;
    const std::string file = data / "play.txt";
    std::string bytes = text;
    bytes.replace(bytes.find("%s"), 2, dir.App());
    WriteBytes(file, bytes);
    Session s(dir, file);
    s.session.ToggleFavourite(0);
    s.Play(1, 30);
    s.session.ToggleFavourite(3);
    ASSERT_EQ(s.desktop.messages.size(), 1u) << bytes;
    EXPECT_NE(S(s.desktop.messages[0].text).find(file), std::string::npos) << S(s.desktop.messages[0].text);
    EXPECT_EQ(test::ReadBytes(file), bytes);
  }
}

// A "gamelist.txt" game is its own record, whatever its number: one numbered
// past the table keeps its star after a restart, and one numbered like the
// position of another shows no star of that one.
TEST(LauncherSession, GameListGamesKeepTheirOwnRecords) {
  TempDir dir, data;
  const std::string file = data / "play.txt";
  WriteBytes(dir / "gamelist.txt", "190 Ninety|\r\n27 Game A|gamea\r\n");
  int ninety = -1, gameA = -1;
  {
    Session s(dir, file);
    const auto texts = s.session.AllTexts();
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
      if (texts[static_cast<std::size_t>(i)] == "190 Ninety") ninety = i;
      if (texts[static_cast<std::size_t>(i)] == "27 Game A") gameA = i;
    }
    ASSERT_GE(ninety, 0);
    ASSERT_GE(gameA, 0);
    s.session.ToggleFavourite(ninety);
    EXPECT_FALSE(s.session.IsFavourite(gameA)) << ninety << " " << gameA << " " << test::ReadBytes(file);
  }
  Session again(dir, file);
  EXPECT_TRUE(again.session.IsFavourite(ninety));
  EXPECT_FALSE(again.session.IsFavourite(gameA));
}

TEST(LauncherSession, CollectionsIndexTheirOwnListAndSayWhyTheyAreEmpty) {
  TempDir dir;
  Session s(dir);
  s.session.Select(5);
  s.session.ShowCollection(Collection::Favourites);
  EXPECT_TRUE(s.session.GameTexts().empty());
  EXPECT_EQ(s.session.SelectedGame(), -1);
  EXPECT_NE(s.session.EmptyListReason().find(dir.App()), std::string::npos);
  s.session.Play();  // nothing shown, nothing started
  EXPECT_FALSE(std::filesystem::exists(test::Native(dir / "VornFE.bat")));
  EXPECT_EQ(s.session.Selection(), 5);  // the main window's game stays

  s.session.ShowCollection(Collection::All);
  for (int i : {7, 2}) {
    s.session.SelectGame(i);
    s.session.ToggleFavourite(i);
  }
  // The selected game is in the new collection: it stays selected.
  s.session.ShowCollection(Collection::Favourites);
  EXPECT_EQ(s.session.GameTexts(), (std::vector<std::string>{s.Text(2), s.Text(7)}));
  EXPECT_EQ(s.session.SelectedGame(), 0);
  EXPECT_TRUE(s.session.EmptyListReason().empty());
  s.session.SelectGame(1);
  EXPECT_EQ(s.session.Selection(), 7);
  EXPECT_TRUE(s.session.IsFavourite(1));
  // Not in it: its first entry is selected.
  s.session.ShowCollection(Collection::All);
  s.session.SelectGame(4);
  s.session.ShowCollection(Collection::Favourites);
  EXPECT_EQ(s.session.Selection(), 2);
  // Unmarking the selected favourite selects the one that takes its place.
  s.session.ToggleFavourite(0);
  EXPECT_EQ(s.session.GameTexts(), std::vector<std::string>{s.Text(7)});
  EXPECT_EQ(s.session.SelectedGame(), 0);
  EXPECT_EQ(s.session.Selection(), 7);
  s.session.ToggleFavourite(0);  // the last one: nothing left, and it says why
  EXPECT_EQ(s.session.SelectedGame(), -1);
  EXPECT_FALSE(s.session.EmptyListReason().empty());
}

TEST(LauncherSession, ArcadeCollectionAndOrderAreKeptAcrossARestart) {
  TempDir dir, data;
  MakeStandIn(dir);
  const std::string ini = data / "VornFE.ini";
  const std::string records = RecordsPath(std::nullopt, data.App());
  test::FakeDesktop desktop;
  auto start = [&](QtSettingsStore& store) {
    auto session = std::make_unique<LauncherSession>(store, dir.App(), desktop);
    session->UseRecordsFile(records);
    session->ResolveStartupFolder();
    session->LoadEmulatorFolder(false);
    session->LoadStoredSwitches();
    session->OpenArcade(nullptr);
    return session;
  };
  std::vector<std::string> shown;
  {
    QtSettingsStore store(Q(ini));
    auto s = start(store);
    EXPECT_EQ(s->CurrentCollection(), Collection::All);
    EXPECT_EQ(s->Order(), ArcadeOrder::Number);
    for (int i : {9, 3, 6}) s->ToggleFavourite(i);
    s->ShowCollection(Collection::Favourites);
    s->SetOrder(ArcadeOrder::Title);
    shown = s->GameTexts();
    ASSERT_EQ(shown.size(), 3u);
    std::vector<std::string> sorted = shown;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
      return SplitGameText(a).title < SplitGameText(b).title;
    });
    EXPECT_EQ(shown, sorted) << "by title";
    s->LeaveArcade();
  }
  const std::string text = test::ReadBytes(ini);
  EXPECT_NE(text.find("ArcadeCollection=Favourites"), std::string::npos) << text;
  EXPECT_NE(text.find("ArcadeOrder=Title"), std::string::npos) << text;

  QtSettingsStore store(Q(ini));
  auto again = start(store);
  EXPECT_EQ(again->CurrentCollection(), Collection::Favourites);
  EXPECT_EQ(again->Order(), ArcadeOrder::Title);
  EXPECT_EQ(again->GameTexts(), shown);
  EXPECT_GE(again->SelectedGame(), 0) << "a game of the remembered collection is selected";
}

TEST(LauncherSession, UndoRestoresTheNewestVersionOfTheGamesFilesAndCanItselfBeUndone) {
  for (bool perGame : {false, true}) {
    SCOPED_TRACE(perGame ? "game setting on" : "global files");
    TempDir dir, historyDir;
    Session s(dir);
    HistoryStore history(historyDir.App());
    s.session.Select(2);
    EXPECT_FALSE(s.session.CanUndoSettings());  // no history at all
    s.session.UseHistory(&history);
    EXPECT_FALSE(s.session.CanUndoSettings());  // nothing kept yet
    std::filesystem::create_directories(test::Native(dir / "cfg"));
    const std::string file =
        perGame ? dir / ("cfg/" + s.session.SelectedText() + "_renderer.cfg") : dir / "renderer.cfg";
    // An older change to another file, then the one to undo.
    ASSERT_TRUE(history.Keep(dir.App(), dir / "vorn.cfg", "vorn before\n", Writer::Setup));
    ASSERT_TRUE(history.Keep(dir.App(), file, "before\n", Writer::VideoSetup));
    WriteBytes(dir / "vorn.cfg", "vorn after\n");
    WriteBytes(file, "after\n");
    s.session.SetGameSettingOn(perGame);

    ASSERT_TRUE(s.session.CanUndoSettings());
    EXPECT_NE(s.session.UndoSettings().find("renderer.cfg"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(file), "before\n");
    EXPECT_EQ(test::ReadBytes(dir / "vorn.cfg"), "vorn after\n");
    s.session.UndoSettings();
    EXPECT_EQ(test::ReadBytes(file), "after\n");
  }
}

// Undoing a change to vorn.cfg refills the list (it may name another roms
// folder); the selected game stays selected.
TEST(LauncherSession, UndoOfTheOptionsFileKeepsTheSelectedGame) {
  TempDir dir, historyDir;
  Session s(dir);
  HistoryStore history(historyDir.App());
  s.session.UseHistory(&history);
  WriteBytes(dir / "vorn.cfg", "after\n");
  ASSERT_TRUE(history.Keep(dir.App(), dir / "vorn.cfg", "before\n", Writer::Setup));
  s.session.Select(4);
  const std::string game = s.session.SelectedText();
  int refills = 0;
  QObject::connect(&s.session, &LauncherSession::ListChanged, [&] { ++refills; });
  EXPECT_NE(s.session.UndoSettings().find("vorn.cfg"), std::string::npos);
  EXPECT_EQ(test::ReadBytes(dir / "vorn.cfg"), "before\n");
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(s.session.Selection(), 4);
  EXPECT_EQ(s.session.SelectedText(), game);
}

// Another launcher holds the folder's launch lock and lets go after 300 ms.
TEST(LauncherSession, WaitForAHeldLaunchLockKeepsTheEventLoopRunning) {
  TempDir dir;
  Session s(dir);
  platform::InstanceLock state;
  auto other = platform::TryLockFile(dir / kLaunchLockFile, &state);
  ASSERT_EQ(state, platform::InstanceLock::Held);
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(20);
  QObject scope;  // the release never outlives the test
  QTimer::singleShot(300, &scope, [&] { other.reset(); });
  s.session.Select(0);
  s.session.Launch();
  EXPECT_GE(ticks, 5);
  EXPECT_TRUE(s.desktop.messages.empty()) << S(s.desktop.messages.front().text);
  EXPECT_EQ(test::WaitForLine(dir / "args.txt", 5000).substr(0, 2), "1\n");
}

TEST(LauncherSession, AGameHandedOverWhileTheFolderIsBusyIsRefusedWithTheReason) {
  TempDir dir;
  Session s(dir);
  platform::InstanceLock state;
  auto other = platform::TryLockFile(dir / kLaunchLockFile, &state);
  ASSERT_EQ(state, platform::InstanceLock::Held);
  const HandOverReply busy = s.session.TakeHandOver({HandOverRequest::LaunchGame, 3});
  EXPECT_FALSE(busy.taken);
  EXPECT_EQ(busy.detail, LaunchBusyMessage(dir.App()));
  EXPECT_TRUE(s.session.TakeHandOver({}).taken);  // forward only: nothing to start
  other.reset();
  EXPECT_TRUE(s.session.TakeHandOver({HandOverRequest::LaunchGame, 3}).taken);
}

// With "Use Background Graphic" on, a game started from arcade mode ends:
// the background window closes by itself and arcade mode is in front again.
TEST(LauncherSession, ArcadeModeIsInFrontAgainWhenTheEmulatorEnds) {
  TempDir dir;
  MakeStandIn(dir);
  MemorySettingsStore store;
  test::FakeDesktop desktop;
  FormMain window(store, dir.App(), desktop);
  window.Startup();
  window.show();
  window.findChild<QAction*>(QStringLiteral("mnuOptionBezel"))->setChecked(true);
  window.OpenArcade();
  FormArcade* arcade = window.Arcade();
  ASSERT_TRUE(arcade && arcade->isVisible());
  WriteBytes(dir / "hold", "");
  bool bezelSeen = false, forcedClosed = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* bezel = window.findChild<QDialog*>(QStringLiteral("formBezel")); bezel && bezel->isVisible()) {
      if (!bezelSeen) {
        bezelSeen = true;
        std::filesystem::remove(test::Native(dir / "hold"));  // the game ends
      }
    }
  });
  watch.start(20);
  // A background window still open 5 s after the end is the stranding.
  QTimer::singleShot(5000, &watch, [&] {
    if (auto* bezel = window.findChild<QDialog*>(QStringLiteral("formBezel")); bezel && bezel->isVisible()) {
      forcedClosed = true;
      bezel->reject();
    }
  });
  window.Session().Play();
  EXPECT_TRUE(bezelSeen);
  EXPECT_FALSE(forcedClosed);
  EXPECT_TRUE(arcade->isVisible());
  EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == arcade; }, 2000));
}

#ifndef _WIN32
// A Windows emulator's first "Play" on Linux waits for Wine to make its
// prefix: the window says so at once and stays live, and the game starts
// when Wine is ready; once made, "Play" starts at once.
// A Windows Vorn.exe and a "wine" that takes a second to make its prefix,
// then records the emulator's arguments; the store names both.
void WineThatMakesItsPrefixSlowly(const TempDir& dir, const TempDir& bin, SettingsStore& store) {
  WriteBytes(dir / "Vorn.exe", "MZ a Windows program");
  WriteBytes(bin / "wine", "#!/bin/sh\n"
                           "if [ \"$1\" = wineboot ]; then\n"
                           "  sleep 1; mkdir -p \"$WINEPREFIX\"; echo disable > \"$WINEPREFIX/.update-timestamp\"; exit 0\n"
                           "fi\n"
                           "shift; printf '%s\\n' \"$@\" > args.txt\n");
  WriteBytes(bin / "wineserver", "#!/bin/sh\n");
  for (const char* name : {"wine", "wineserver"})
    std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
  WritePref(store, Pref::WineCommand, bin / "wine");
  WritePref(store, Pref::WinePrefix, dir / "prefix");
}

TEST(LauncherSession, FirstPlayThroughWineSaysItWaitsForWinesPrefixAndStartsTheGameWhenReady) {
  TempDir dir, bin;
  MemorySettingsStore store;
  WineThatMakesItsPrefixSlowly(dir, bin, store);
  test::FakeDesktop desktop;
  FormMain window(store, dir.App(), desktop);
  window.Startup();  // starts making the prefix in the background
  window.show();
  auto* line = window.findChild<QLabel*>(QStringLiteral("lblCredits(0)"));
  const QString credit = line->text();
  LauncherSession& session = window.Session();
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(20);

  session.Select(0);
  session.Launch();
  const std::string note = session.WaitNote();
  EXPECT_NE(note.find("Preparing Wine for its first start"), std::string::npos) << note;
  EXPECT_NE(note.find(dir / "prefix"), std::string::npos) << note;
  EXPECT_NE(note.find("once"), std::string::npos) << note;
  // Under the list: the headline, then the folder, shortened to fit when long.
  const QStringList lines = line->text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2) << S(line->text());
  EXPECT_EQ(S(lines[0]), "Preparing Wine for its first start…");
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Made once, in /"))) << S(lines[1]);
  for (const QString& l : lines)
    EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(l), line->contentsRect().width()) << S(l);
  EXPECT_TRUE(session.Launching());
  EXPECT_FALSE(std::filesystem::exists(dir / "args.txt")) << "started before Wine was ready";
  session.Launch();  // a second press while waiting starts nothing more

  ASSERT_TRUE(test::WaitFor([&] { return std::filesystem::exists(dir / "args.txt"); }, 15000));
  EXPECT_GE(ticks, 20) << "the window was blocked while Wine made its prefix";
  EXPECT_EQ(test::WaitForLine(dir / "args.txt").substr(0, 2), "1\n");
  EXPECT_EQ(session.WaitNote(), "");
  EXPECT_EQ(line->text(), credit);
  EXPECT_TRUE(desktop.messages.empty()) << S(desktop.messages.front().text);

  std::filesystem::remove(dir / "args.txt");
  ASSERT_TRUE(test::WaitFor([&] { return !session.Launching(); }, 5000));
  session.Launch();
  EXPECT_EQ(session.WaitNote(), "");
  EXPECT_EQ(test::WaitForLine(dir / "args.txt", 5000).substr(0, 2), "1\n");
}

// In arcade mode the note is a message read from the sofa; it goes when Wine is ready.
TEST(LauncherSession, ArcadeModeSaysItWaitsForWineAndTheNoteGoesWhenTheGameStarts) {
  TempDir dir, bin;
  MemorySettingsStore store;
  WineThatMakesItsPrefixSlowly(dir, bin, store);
  test::FakeDesktop desktop;
  FormMain window(store, dir.App(), desktop);
  window.Startup();
  window.show();
  window.OpenArcade();
  FormArcade* arcade = window.Arcade();
  ASSERT_TRUE(arcade && arcade->isVisible());
  window.Session().Play();
  ASSERT_TRUE(arcade->MessageShown());
  EXPECT_TRUE(arcade->MessageLines().join(QLatin1Char(' ')).contains(QStringLiteral("Preparing Wine for its first start")))
      << S(arcade->MessageLines().join(QLatin1Char(' ')));
  ASSERT_TRUE(test::WaitFor([&] { return std::filesystem::exists(dir / "args.txt"); }, 15000));
  EXPECT_FALSE(arcade->MessageShown());
  EXPECT_TRUE(desktop.messages.empty()) << S(desktop.messages.front().text);
}
#endif

}  // namespace
}  // namespace vorn
