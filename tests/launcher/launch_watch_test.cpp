// After the fixed check: the output watched on, and the command line's launch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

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
    LaunchResult result = RunLaunch(state, [](int) {});  // the fixed check comes too early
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
  LaunchResult shown{true, "ERROR: seen", "", true, 42};
  LaunchResult direct{false, "", "", true, 42};
  LaunchResult notStarted{true, "", "", false, 0};
  LaunchResult watched{true, "", "", true, 42};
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
  EXPECT_EQ(ListedGames(dir.App(), store).size(), 26u);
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

}  // namespace
}  // namespace vorn
