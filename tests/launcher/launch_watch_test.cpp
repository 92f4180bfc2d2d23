// After the fixed check: the output watched on, and the command line's launch.
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "common/files.h"
#include "common/versions.h"
#include "history/history.h"
#include "launcher/launch.h"
#include "launcher/startup.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

void WriteProgram(const TempDir& dir, const std::string& body) {
  WriteBytes(dir / "Vorn.exe", "#!/bin/sh\n" + body);
  std::filesystem::permissions(dir / "Vorn.exe", std::filesystem::perms::owner_all);
}

// Polls as the window's timer does, in real time; the late output, if any,
// and how many times it was handed out.
struct Watched {
  std::optional<std::string> output;
  int reports = 0;
  int elapsedMs = 0;
};
Watched PollUntilFinished(OutputWatch& watch, int giveUpMs = 10000) {
  Watched w;
  auto start = std::chrono::steady_clock::now();
  while (w.elapsedMs < giveUpMs) {
    w.elapsedMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (auto late = watch.Poll(w.elapsedMs)) {
      w.output = late;
      ++w.reports;
    }
    if (watch.Finished()) {
      for (int i = 0; i < 3; ++i)  // finished means finished: nothing more comes
        if (watch.Poll(w.elapsedMs)) ++w.reports;
      break;
    }
    usleep(20000);
  }
  return w;
}

TEST(PosixOutputWatch, ALateErrorIsHandedOutOnceAndAnEndedProgramEndsTheWatch) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: the watched programs are shell scripts";
#endif
  const struct {
    const char* program;
    std::optional<std::string> late;
  } cases[] = {
      {"echo Loading\nsleep 0.6\necho 'ERROR: late'\nsleep 5\n", std::string("Loading\nERROR: late\n")},
      // Written just before the program ends: still caught.
      {"sleep 0.4\necho 'ERROR: at the end'\n", std::string("ERROR: at the end\n")},
      {"echo fine\nsleep 0.3\n", std::nullopt},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteProgram(dir, c.program);
    LaunchState state{dir.App(), "1 A", false, Renderer::D3D};
    LaunchResult result = RunLaunch(state, [](int, const ProgramEnded&) {});  // the fixed check comes too early
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.errorOutput.empty());
    EXPECT_GT(result.processId, 0);
    OutputWatch watch = OutputWatch::After(state, result);
    ASSERT_FALSE(watch.Finished());
    Watched w = PollUntilFinished(watch);
    EXPECT_EQ(w.output, c.late) << c.program;
    EXPECT_EQ(w.reports, c.late ? 1 : 0) << c.program;
    // A program that ends ends the watch, long before the limit.
    EXPECT_LT(w.elapsedMs, 4000) << c.program;
  }
}

// A launch with the real wait, and how long it took.
struct Timed {
  LaunchResult result;
  int ms = 0;
};
Timed TimedLaunch(const LaunchState& state) {
  auto start = std::chrono::steady_clock::now();
  Timed t{RunLaunch(state, WaitForOutput), 0};
  t.ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  return t;
}

TEST(PosixRunLaunch, TheCheckComesAsSoonAsTheProgramEndsAndNotBeforeWhileItRuns) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: the programs are shell scripts";
#endif
  const struct {
    const char* program;
    const char* shown;  // the error output, "" for none
    bool endsEarly;     // the check came before the fixed wait was over
  } cases[] = {
      {"echo 'ERROR: cannot open roms'\nexit 3\n", "ERROR: cannot open roms\n", true},
      {"echo fine\n", "", true},
      // Still running: the whole wait, so an error written meanwhile is seen.
      {"sleep 0.3\necho 'ERROR: after a while'\nsleep 3\n", "ERROR: after a while\n", false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteProgram(dir, c.program);
    Timed t = TimedLaunch({dir.App(), "1 A", false, Renderer::D3D});
    EXPECT_TRUE(t.result.started) << c.program;
    EXPECT_EQ(t.result.errorOutput, c.shown) << c.program;
    // Generous bounds: only which side of the fixed wait the check fell on.
    if (c.endsEarly) {
      EXPECT_LT(t.ms, kOutputWaitMs * 3 / 4) << c.program;
    }
    else EXPECT_GE(t.ms, kOutputWaitMs - 50) << c.program;
  }
}

// Vorn.exe as a Windows program, started through a WineCommand script.
LaunchState ThroughWine(const TempDir& dir, const TempDir& bin, const std::string& wineBody) {
  WriteBytes(dir / "Vorn.exe", std::string("MZ\x90\0", 4));
  WriteBytes(bin / "wine", "#!/bin/sh\n" + wineBody);
  std::filesystem::permissions(bin / "wine", std::filesystem::perms::owner_all);
  return {dir.App(), "1 A", false, Renderer::D3D, {bin / "wine", ""}};
}

TEST(PosixRunLaunch, AFailedWineStartIsShownWithWinesOwnLinesAndTheHint) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: Wine runs Windows programs on Linux";
#endif
  const struct {
    const char* wine;
    std::vector<std::string> shown;  // in the error output, in this order
    std::vector<std::string> notShown;
  } cases[] = {
      {"echo 'wine: could not load kernel32.dll, status c0000135' >&2\nexit 1\n",
       {"ERROR: Wine could not run ", "Vorn.exe (exit status 1):\nwine: could not load kernel32.dll, status c0000135\n",
        "\"Wine on Debian 12\" in the README"},
       {}},
      // Wine's own lines, not the noise around them, after the program's output.
      {"echo 'Loading'\necho 'fixme:ntdll:stub' >&2\necho 'err:module:import_dll Library d3d8.dll not found' >&2\n"
       "echo 'fixme:again' >&2\nexit 5\n",
       {"Loading\nERROR: Wine could not run ", "(exit status 5):\nerr:module:import_dll Library d3d8.dll not found\n"},
       {"fixme"}},
      // No line of Wine's own: its last words all the same.
      {"echo 'exec format error' >&2\nkill -9 $$\n", {"(ended by signal 9):\nexec format error\n"}, {}},
      // The emulator's own ERROR is what is shown; Wine's words stay beside it.
      {"echo 'ERROR: rom set missing'\necho 'wine: noise' >&2\nexit 1\n",
       {"ERROR: rom set missing\n"},
       {"Wine could not"}},
      {"echo 'wine: created the configuration directory' >&2\necho running\n", {}, {"ERROR"}},
      // Wine's loader gave up and Wine still ended with 0 (a 32-bit program on
      // 64-bit-only Wine, a DLL missing): its loader's lines, not the noise.
      {"echo '0024:err:environ:init_peb starting in experimental wow64 mode' >&2\n"
       "echo '0024:err:module:load_wow64_ntdll failed to load syswow64 ntdll.dll error c0000135' >&2\nexit 0\n",
       {"ERROR: Wine could not run ", "(exit status 0):\n0024:err:module:load_wow64_ntdll failed to load"},
       {"init_peb"}},
      {"echo 'err:module:import_dll Library MSVCR71.dll not found' >&2\n"
       "echo 'err:module:LdrInitializeThunk Importing dlls failed, status c0000135' >&2\nexit 0\n",
       {"(exit status 0):\nerr:module:import_dll Library MSVCR71.dll not found\nerr:module:LdrInitializeThunk"},
       {}},
      {"echo 'wine: could not load kernel32.dll, status c0000135' >&2\nexit 0\n",
       {"(exit status 0):\nwine: could not load kernel32.dll"}, {}},
      // An "err:module:" line without a failed load is no failure.
      {"echo 'err:module:find_forwarded_export function not found' >&2\nexit 0\n", {}, {"ERROR"}},
  };
  for (const auto& c : cases) {
    TempDir dir, bin;
    LaunchState state = ThroughWine(dir, bin, c.wine);
    Timed t = TimedLaunch(state);
    ASSERT_TRUE(t.result.started) << c.wine;
    EXPECT_LT(t.ms, kOutputWaitMs * 3 / 4) << c.wine;  // told the moment Wine gave up
    std::size_t at = 0;
    for (const auto& part : c.shown) {
      std::size_t found = t.result.errorOutput.find(part, at);
      EXPECT_NE(found, std::string::npos) << "'" << part << "' in:\n" << t.result.errorOutput;
      if (found != std::string::npos) at = found + part.size();
    }
    if (c.shown.empty()) {
      EXPECT_EQ(t.result.errorOutput, "") << c.wine;
    }
    for (const auto& part : c.notShown)
      EXPECT_EQ(t.result.errorOutput.find(part), std::string::npos) << t.result.errorOutput;
    // Wine's standard error is kept beside the output, not lost on a terminal.
    EXPECT_NE(ReadBytes(dir / "wine-output.txt"), "") << c.wine;
  }
}

TEST(PosixOutputWatch, AWineFailureAfterTheCheckIsHandedOutWhenWineEnds) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: Wine runs Windows programs on Linux";
#endif
  TempDir dir, bin;
  LaunchState state = ThroughWine(dir, bin, "sleep 0.5\necho 'wine: Unhandled page fault' >&2\nexit 1\n");
  LaunchResult result = RunLaunch(state, [](int, const ProgramEnded&) {});  // the check comes too early
  ASSERT_TRUE(result.errorOutput.empty());
  OutputWatch watch = OutputWatch::After(state, result);
  Watched w = PollUntilFinished(watch);
  ASSERT_TRUE(w.output.has_value());
  EXPECT_NE(w.output->find("ERROR: Wine could not run"), std::string::npos) << *w.output;
  EXPECT_NE(w.output->find("wine: Unhandled page fault"), std::string::npos) << *w.output;
  EXPECT_EQ(w.reports, 1);
}

TEST(PosixOutputWatch, AProgramsOwnExitCodeAfterItRanIsNotTakenForWines) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: Wine runs Windows programs on Linux";
#endif
  // Wine passes the program's exit code on: one that ran past its start and
  // ended with 1, Wine's loader silent (its err: noise aside), is no failure.
  TempDir dir, bin;
  LaunchState state = ThroughWine(dir, bin, "sleep 2.3\necho 'err:d3d:noise' >&2\nexit 1\n");
  LaunchResult result = RunLaunch(state, [](int, const ProgramEnded&) {});
  OutputWatch watch = OutputWatch::After(state, result);
  Watched w = PollUntilFinished(watch);
  EXPECT_FALSE(w.output.has_value()) << *w.output;
}

TEST(PosixRunLaunch, WinesLoaderFailingDuringTheStartCountsWhetherWineLingersOrNot) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: Wine runs Windows programs on Linux";
#endif
  const char* failed = "echo 'err:module:load_wow64_ntdll failed, error c0000135' >&2\n";
  {
    // Wine stays (a dialog of its own): told at the check all the same.
    TempDir dir, bin;
    Timed t = TimedLaunch(ThroughWine(dir, bin, std::string(failed) + "sleep 4\n"));
    EXPECT_NE(t.result.errorOutput.find("ERROR: Wine could not run "), std::string::npos) << t.result.errorOutput;
    EXPECT_NE(t.result.errorOutput.find("(its loader failed):\nerr:module:load_wow64_ntdll"), std::string::npos)
        << t.result.errorOutput;
    EXPECT_LT(t.ms, kOutputWaitMs + 1000);
  }
  {
    // The same line long after the start, from a program that ran: its own end.
    TempDir dir, bin;
    LaunchState state = ThroughWine(dir, bin, "sleep 2.4\n" + std::string(failed) + "exit 0\n");
    LaunchResult result = RunLaunch(state, WaitForOutput);
    EXPECT_EQ(result.errorOutput, "");
    OutputWatch watch = OutputWatch::After(state, result);
    Watched w = PollUntilFinished(watch);
    EXPECT_FALSE(w.output.has_value()) << *w.output;
  }
}

// The folder's lock is had before anything is written for a launch: one
// that gives up (another launch held the folder all the while, or a FIFO
// stands in the lock's place) has changed nothing, the game's controller
// copy and the active renderer included.
TEST(PosixRunLaunch, ALaunchWaitsForAnotherFromTheSameFolderAndOtherwiseChangesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: the program is a shell script";
#endif
  enum class Lock { ReleasedSoon, HeldAllAlong, Fifo };
  for (Lock held : {Lock::ReleasedSoon, Lock::HeldAllAlong, Lock::Fifo}) {
    TempDir dir;
    WriteProgram(dir, "echo 'ERROR: from this launch'\n");
    WriteBytes(dir / "output.txt", "ERROR: another launch's output\n");
    WriteBytes(dir / "controller.cfg", "the other launch's keys");
    WriteBytes(dir / "cfg/1 A_controller.cfg", "this game's keys");
    WriteBytes(dir / "renderer.vrn", "the other launch's renderer");
    WriteBytes(dir / "glide_renderer.vrn", "glide");
    std::unique_ptr<platform::FileLock> other;
    if (held == Lock::Fifo) {
#ifndef _WIN32
      ASSERT_EQ(mkfifo((dir / kLaunchLockFile).c_str(), 0644), 0);
#endif
    } else {
      platform::InstanceLock state;
      other = platform::TryLockFile(dir / kLaunchLockFile, &state);
      ASSERT_EQ(state, platform::InstanceLock::Held);
    }
    std::thread release([&] {
      if (held != Lock::ReleasedSoon) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      other.reset();
    });
    const auto start = std::chrono::steady_clock::now();
    LaunchResult r = RunStoredLaunch({dir.App(), "1 A", true, Renderer::Glide}, WaitForOutput);
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    release.join();
    const int what = static_cast<int>(held);
    EXPECT_EQ(r.busy, held == Lock::HeldAllAlong) << what;
    EXPECT_EQ(r.started, held == Lock::ReleasedSoon) << what;
    if (held == Lock::ReleasedSoon) {
      EXPECT_EQ(r.errorOutput, "ERROR: from this launch\n");
      EXPECT_EQ(r.refusal, "");
      EXPECT_EQ(ReadBytes(dir / "controller.cfg"), "this game's keys");
      EXPECT_EQ(ReadBytes(dir / "renderer.vrn"), "glide");
      continue;
    }
    // Nothing of the other launch's was touched or taken for this one's.
    EXPECT_EQ(ReadBytes(dir / "output.txt"), "ERROR: another launch's output\n") << what;
    EXPECT_FALSE(std::filesystem::exists(dir / "VornFE.bat")) << what;
    EXPECT_EQ(ReadBytes(dir / "controller.cfg"), "the other launch's keys") << what;
    EXPECT_EQ(ReadBytes(dir / "renderer.vrn"), "the other launch's renderer") << what;
    if (held == Lock::HeldAllAlong) {
      EXPECT_EQ(r.refusal, LaunchBusyMessage(dir.App()));
      EXPECT_GE(tookMs, kLaunchLockWaitMs - 50);
    } else {
      // Told at once, never waited on.
      EXPECT_EQ(r.refusal, dir / kLaunchLockFile +
                               " is not a regular file (a FIFO, device, socket or link), so no launch can hold it; "
                               "nothing was started. Remove it and try again.");
      EXPECT_EQ(r.errorOutput, r.refusal + "\n");
      EXPECT_LT(tookMs, 1000);
    }
  }
  EXPECT_NE(LaunchBusyMessage("/emu/").find("/emu/"), std::string::npos);
}

// The window's way to wait: polled from a timer, never blocking; a launch
// given the lock so had runs as one that waited itself.
TEST(PosixRunLaunch, TheLockCanBeWaitedForByPollingAndHandedToTheLaunch) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: the program is a shell script";
#endif
  TempDir dir;
  WriteProgram(dir, "echo 'ERROR: from this launch'\n");
  platform::InstanceLock state;
  auto other = platform::TryLockFile(dir / kLaunchLockFile, &state);
  ASSERT_EQ(state, platform::InstanceLock::Held);
  EXPECT_EQ(LaunchRefusalNow(dir.App()), LaunchBusyMessage(dir.App()));

  LaunchLockWaiter waiter(dir.App());
  int polls = 0;
  std::optional<LaunchLock> lock;
  const auto start = std::chrono::steady_clock::now();
  while (!(lock = waiter.Poll())) {
    const auto pollStart = std::chrono::steady_clock::now();
    if (++polls == 10) other.reset();
    ASSERT_LT(std::chrono::steady_clock::now() - pollStart, std::chrono::milliseconds(50)) << "a poll waited";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  }
  EXPECT_GE(polls, 10);
  EXPECT_EQ(lock->outcome, LaunchLock::Outcome::Held);
  EXPECT_EQ(LaunchRefusalNow(dir.App()), LaunchBusyMessage(dir.App()));  // this one holds it now
  LaunchResult r = RunLaunch({dir.App(), "1 A", false, Renderer::D3D}, WaitForOutput, std::move(*lock));
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.errorOutput, "ERROR: from this launch\n");
  EXPECT_EQ(LaunchRefusalNow(dir.App()), "");  // given back at the launch's end

  // Held all along: the same answer and message as the blocking wait, after the same time.
  auto again = platform::TryLockFile(dir / kLaunchLockFile, &state);
  LaunchLockWaiter patient(dir.App(), 300);
  const auto begun = std::chrono::steady_clock::now();
  while (!(lock = patient.Poll())) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(280));
  EXPECT_EQ(lock->outcome, LaunchLock::Outcome::Busy);
  EXPECT_EQ(lock->problem, LaunchBusyMessage(dir.App()));
}

// The controller copy keeps the global file first, under the history's
// lock: a launch that waits for that lock waits with its pause too (a
// window's event loop), never by putting its thread to sleep.
TEST(PosixRunLaunch, TheHistorysLockIsWaitedForWithTheLaunchsPause) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: the program is a shell script";
#endif
  TempDir dir, data;
  WriteProgram(dir, "exit 0\n");
  WriteBytes(dir / "cfg/1 A_controller.cfg", "this game's keys");
  WriteBytes(dir / "controller.cfg", "older keys");
  HistoryStore history(data / "history");
  SetVersionSink(&history);
  {
    KeepingVersions keeping(dir.App(), Writer::ControllerSetup);
    ASSERT_TRUE(WriteFileBytes(dir / "controller.cfg", "global keys"));
  }
  std::string lockPath;
  for (const auto& e : std::filesystem::recursive_directory_iterator(data.path()))
    if (e.path().filename() == "lock") lockPath = e.path().string();
  ASSERT_FALSE(lockPath.empty());
  platform::InstanceLock state;
  auto other = platform::TryLockFile(lockPath, &state);
  ASSERT_EQ(state, platform::InstanceLock::Held);

  int pauses = 0;
  LaunchResult r = RunLaunch({dir.App(), "1 A", true, Renderer::D3D}, WaitForOutput, [&](int ms) {
    if (++pauses == 20) other.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  });
  SetVersionSink(nullptr);
  EXPECT_TRUE(r.started);
  EXPECT_GE(pauses, 20);
  EXPECT_EQ(ReadBytes(dir / "controller.cfg"), "this game's keys");
  auto kept = history.FindFile(dir.App(), "controller.cfg");
  ASSERT_TRUE(kept);
  EXPECT_EQ(history.VersionBytes(dir.App(), "controller.cfg", kept->versions.front().id), "global keys");
}

TEST(PosixRunLaunch, APortableLauncherInTheEmulatorFolderDoesNotBlockItsOwnLaunch) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: the program is a shell script";
#endif
  // With VornFE.ini beside Vorn.exe the window's instance lock lies in the
  // emulator folder too; the launch must not take it for another launch's.
  TempDir dir;
  WriteProgram(dir, "echo 'ERROR: from this launch'\n");
  const std::string lock = InstanceLockPath(dir.App() + "VornFE.ini", dir.App());
  ASSERT_EQ(platform::HoldInstanceLock(lock), platform::InstanceLock::Held);
  LaunchResult r = RunLaunch({dir.App(), "1 A", false, Renderer::D3D}, WaitForOutput);
  EXPECT_FALSE(r.busy);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.errorOutput, "ERROR: from this launch\n");
}

TEST(PosixOutputWatch, ALaterLaunchFromTheFolderEndsTheWatchWithoutReportingItsOutput) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: the programs are shell scripts";
#endif
  TempDir dir;
  WriteProgram(dir, "sleep 3\n");
  LaunchState first{dir.App(), "1 A", false, Renderer::D3D};
  LaunchResult running = RunLaunch(first, [](int, const ProgramEnded&) {});
  ASSERT_TRUE(running.started);
  OutputWatch watch = OutputWatch::After(first, running);
  EXPECT_FALSE(watch.Poll(2000).has_value());
  // A new file, not the one the running shell still reads its script from.
  WriteBytes(dir / "next", "#!/bin/sh\necho 'ERROR: the second game'\n");
  std::filesystem::permissions(dir / "next", std::filesystem::perms::owner_all);
  std::filesystem::rename(dir / "next", dir / "Vorn.exe");
  LaunchResult second = RunLaunch({dir.App(), "2 B", false, Renderer::D3D}, WaitForOutput);
  EXPECT_EQ(second.errorOutput, "ERROR: the second game\n");
  EXPECT_FALSE(watch.Poll(2250).has_value());
  EXPECT_TRUE(watch.Finished());
}

TEST(OutputWatch, WithoutAKnownProgramTheLimitEndsIt) {
  TempDir dir;
  OutputWatch watch(dir / "output.txt", 0, 1000);
  EXPECT_FALSE(watch.Poll(999).has_value());
  EXPECT_FALSE(watch.Finished());
  EXPECT_FALSE(watch.Poll(1000).has_value());
  EXPECT_TRUE(watch.Finished());
  WriteBytes(dir / "output.txt", "ERROR after the limit\r\n");
  EXPECT_FALSE(watch.Poll(1200).has_value());
}

TEST(OutputWatch, NothingIsWatchedWhenTheFixedCheckAlreadySpokeOrNothingWasCaptured) {
  LaunchState state{"/emu/", "1 A", false, Renderer::D3D};
  auto result = [](bool batchWritten, std::string errorOutput, bool started, long processId) {
    LaunchResult r;
    r.batchWritten = batchWritten;
    r.errorOutput = std::move(errorOutput);
    r.started = started;
    r.processId = processId;
    return r;
  };
  LaunchResult shown = result(true, "ERROR: seen", true, 42);
  LaunchResult direct = result(false, "", true, 42);
  LaunchResult notStarted = result(true, "", false, 0);
  LaunchResult watched = result(true, "", true, 42);
  EXPECT_TRUE(OutputWatch::After(state, shown).Finished());
  EXPECT_TRUE(OutputWatch::After(state, direct).Finished());
  EXPECT_TRUE(OutputWatch::After(state, notStarted).Finished());
  EXPECT_FALSE(OutputWatch::After(state, watched).Finished());
}

TEST(WatchToEnd, WaitsBetweenPollsUntilTheErrorOrTheLimit) {
  TempDir dir;
  int waits = 0;
  OutputWatch erring(dir / "output.txt", 0);
  auto late = WatchToEnd(erring, [&](int ms) {
    EXPECT_EQ(ms, kOutputWatchIntervalMs);
    if (++waits == 3) WriteBytes(dir / "output.txt", "ERROR: third\r\n");
  });
  EXPECT_EQ(late, "ERROR: third\r\n");
  EXPECT_EQ(waits, 3);

  int waited = 0;
  OutputWatch quiet(dir / "quiet.txt", 0);
  EXPECT_FALSE(WatchToEnd(quiet, [&](int ms) { waited += ms; }).has_value());
  EXPECT_EQ(waited, kOutputWatchLimitMs - kOutputWaitMs);  // the fixed wait counts towards the limit
}

TEST(StoredLaunch, FindsTheGameByNumberWithTheStoredSwitchesRendererAndWine) {
  TempDir dir;
  MemorySettingsStore store;
  StoredLaunch missing = PlanStoredLaunch(dir.App(), store, 3);
  EXPECT_FALSE(missing.state.has_value());
  EXPECT_EQ(missing.problem, dir.App() + "Vorn.exe does not exist.");

  test::WriteSized(dir / "Vorn.exe", 434177);  // release 0.9: the first table
  StoredLaunch absent = PlanStoredLaunch(dir.App(), store, 999);
  EXPECT_FALSE(absent.state.has_value());
  EXPECT_NE(absent.problem.find("999"), std::string::npos);

  StoredLaunch byDefault = PlanStoredLaunch(dir.App(), store, 20);
  ASSERT_TRUE(byDefault.state.has_value());
  EXPECT_EQ(byDefault.state->gameText, "20 Soul Edge (JP) Ver. C");
  EXPECT_TRUE(byDefault.state->perGame);  // "GameSetting" defaults to on
  EXPECT_EQ(byDefault.state->renderer, Renderer::D3D);
  EXPECT_EQ(byDefault.state->wine.command, "wine");

  store.Set("Settings", "GameSetting", "0");
  store.Set("Settings", "LastUsedRenderer", "2");
  store.Set("Settings", "WinePrefix", "/p");
  StoredLaunch stored = PlanStoredLaunch(dir.App(), store, 20);
  ASSERT_TRUE(stored.state.has_value());
  EXPECT_FALSE(stored.state->perGame);
  EXPECT_EQ(stored.state->renderer, Renderer::Glide);
  EXPECT_EQ(stored.state->wine.prefix, "/p");
  EXPECT_EQ(ListedGames(dir.App(), store).texts.size(), 26u);
}

TEST(EmulatorFolder, OnlyAFolderWithTheEmulatorIsStoredAndTheCommandLineWinsForItsRun) {
  TempDir with, without;
  test::WriteSized(with / "Vorn.exe", 434177);
  MemorySettingsStore store;
  EXPECT_FALSE(AdoptEmulatorFolder(store, without.path().string()).has_value());
  EXPECT_FALSE(AdoptEmulatorFolder(store, "").has_value());
  EXPECT_FALSE(store.Get("Settings", "AppPath").has_value());
  EXPECT_EQ(AdoptEmulatorFolder(store, with.path().string()), with.App());
  EXPECT_EQ(store.Get("Settings", "AppPath"), with.App());

  EXPECT_EQ(StartupAppPath(store, "/opt/vornfe/", std::nullopt), with.App());
  EXPECT_EQ(StartupAppPath(store, "/opt/vornfe/", without.path().string()), without.App());
  EXPECT_EQ(store.Get("Settings", "AppPath"), with.App());  // the command line's folder is never stored
}

TEST(EmulatorFolder, TheFirstStartGoesStraightToTheChooserAndANamedFolderIsToldFirst) {
  TempDir program, with;
  test::WriteSized(with / "Vorn.exe", 434177);
  const std::string missing = MissingFileMessage(program.App() + "Vorn.exe");
  const struct {
    const char* what;
    std::optional<std::string> stored;  // "Settings"/"AppPath"
    bool given;                         // --emulator-folder
    std::string appPath;
    std::string message;
    bool choose;
  } cases[] = {
      {"first start", std::nullopt, false, program.App(), "", true},
      {"a stored folder without it", program.App(), false, program.App(), missing, true},
      {"a stored empty value", "", false, program.App(), missing, true},
      {"the command line's folder", std::nullopt, true, program.App(), missing, true},
      {"found", std::nullopt, false, with.App(), "", false},
  };
  for (const auto& c : cases) {
    MemorySettingsStore store;
    if (c.stored) store.Set("Settings", "AppPath", *c.stored);
    StartupFolderStep step = FolderStepAtStartup(store, c.appPath, c.given);
    EXPECT_EQ(step.message, c.message) << c.what;
    EXPECT_EQ(step.choose, c.choose) << c.what;
  }
}

}  // namespace
}  // namespace vorn
