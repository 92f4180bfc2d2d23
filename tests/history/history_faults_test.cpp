// Keeping versions while being killed: the history stays readable, every
// version in it is whole, and the next save keeps again within the bounds.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(HistoryFaults, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: keeping processes are forked and killed"; }

#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "common/files.h"
#include "common/versions.h"
#include "history/history.h"
#include "testutil.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteBytes;

// Contents that tell their round apart, long enough for a kill to land
// inside a write.
std::string Contents(int n) { return std::to_string(n) + ":" + std::string(40000 + n % 7 * 1000, char('a' + n % 26)) + "\n"; }

TEST(HistoryFaults, AKillWhileKeepingLeavesWholeVersionsAndTheNextSaveKeepsAgain) {
  TempDir emu, data;
  const HistoryBounds bounds{5, 10u << 20};
  const std::string file = emu / "controller.cfg";
  WriteBytes(file, Contents(0));
  std::mt19937 random(7);
  int next = 1;
  for (int round = 0; round < 20; ++round) {
    const int first = next;
    next += 1000;
    pid_t pid = fork();
    if (pid == 0) {
      HistoryStore history(data / "history", bounds);
      SetVersionSink(&history);
      for (int n = first;; ++n) {
        KeepingVersions keeping(emu.App(), Writer::ControllerSetup);
        WriteFileBytes(file, Contents(n));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + random() % 150));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    HistoryStore history(data / "history", bounds);
    auto files = history.Files(emu.App());
    ASSERT_LE(files.size(), 1u);
    if (files.empty()) continue;
    // Every version is whole: it is one of the contents, as written.
    std::size_t versionFiles = 0;
    for (const auto& e : fs::recursive_directory_iterator(data.path()))
      if (e.path().extension() == ".version") ++versionFiles;
    ASSERT_EQ(files[0].versions.size(), versionFiles) << "a version that cannot be read";
    for (const auto& v : files[0].versions) {
      auto bytes = history.VersionBytes(emu.App(), "controller.cfg", v.id);
      ASSERT_TRUE(bytes);
      const int n = std::stoi(bytes->substr(0, bytes->find(':')));
      ASSERT_EQ(*bytes, Contents(n)) << "version " << v.id << " is not whole";
    }
  }
  // The next save after the last kill keeps its version and the bound holds;
  // what the kills left half-written is gone.
  HistoryStore history(data / "history", bounds);
  SetVersionSink(&history);
  const std::string before = *ReadFileBytes(file, static_cast<std::size_t>(-1));
  {
    KeepingVersions keeping(emu.App(), Writer::ControllerSetup);
    ASSERT_TRUE(WriteFileBytes(file, "after the kills"));
    EXPECT_TRUE(keeping.NotKept().empty());
  }
  SetVersionSink(nullptr);
  auto kept = history.FindFile(emu.App(), "controller.cfg");
  ASSERT_TRUE(kept);
  EXPECT_LE(kept->versions.size(), bounds.versionsPerFile);
  EXPECT_EQ(history.VersionBytes(emu.App(), "controller.cfg", kept->versions.front().id), before);
  std::set<std::string> temporaries;
  for (const auto& e : fs::recursive_directory_iterator(data.path()))
    if (e.path().filename().string().find(".vornfe-") != std::string::npos) temporaries.insert(e.path().filename());
  EXPECT_LE(temporaries.size(), 1u) << "temporaries pile up";
}

}  // namespace
}  // namespace vorn
#endif
