// The history where things go wrong: keeping versions while being killed,
// a restore whose current bytes cannot be kept, damaged and planted version
// files, another user's history, and a history of tens of thousands of
// versions.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(HistoryFaults, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: keeping processes are forked and killed"; }

#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <functional>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "common/files.h"
#include "common/platform/file_faults.h"
#include "common/versions.h"
#include "history/history.h"
#include "history/history_cli.h"
#include "testutil.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

constexpr uid_t kNobody = 65534;

// The child never returns into the test runner, whatever the body throws.
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    int status = 99;
    try {
      status = body();
    } catch (...) {
    }
    _exit(status);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The one emulator folder's part of the history (a save made it).
fs::path EmulatorFolder(const fs::path& root) {
  for (const auto& e : fs::directory_iterator(root))
    if (e.is_directory()) return e.path();
  ADD_FAILURE() << "no emulator folder in " << root;
  return root;
}

fs::path FileFolder(const fs::path& emulatorFolder) {
  for (const auto& e : fs::directory_iterator(emulatorFolder))
    if (e.is_directory()) return e.path();
  ADD_FAILURE() << "no file folder in " << emulatorFolder;
  return emulatorFolder;
}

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

// A restore first keeps what the file holds; when that cannot be done it
// writes nothing and says why, and only a forced restore goes on.
TEST(HistoryFaults, ARestoreThatCannotKeepTheCurrentBytesIsRefusedUnlessForced) {
  const struct {
    const char* what;
    std::function<void(const fs::path& history)> breakIt;
    std::string current, reason;
  } cases[] = {
      {"the lock is a folder",
       [](const fs::path& history) {
         const fs::path lock = EmulatorFolder(history) / "lock";
         fs::remove(lock);
         fs::create_directory(lock);
       },
       "now", "lock is not a regular file"},
      {"the file is over the bound", [](const fs::path&) {}, std::string(300, 'n'), "larger than the history's bound"},
      {"the disk is full", [](const fs::path&) { platform::InjectFileFault(platform::FileCall::Write, ENOSPC); }, "now",
       "no space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir emu, data;
    HistoryStore history(data / "history", {50, 200});
    SetVersionSink(&history);
    const std::string file = emu / "vorn.cfg";
    WriteBytes(file, "old");
    {
      KeepingVersions keeping(emu.App(), Writer::Setup);
      ASSERT_TRUE(WriteFileBytes(file, "mid"));
    }
    SetVersionSink(nullptr);
    WriteBytes(file, c.current);
    c.breakIt(data.path() / "history");

    RestoreResult refused = history.Restore(emu.App(), "vorn.cfg", 1);
    platform::ClearFileFaults();
    EXPECT_EQ(refused.outcome, RestoreOutcome::NotKept);
    EXPECT_NE(refused.reason.find(c.reason), std::string::npos) << refused.reason;
    EXPECT_EQ(ReadBytes(file), c.current);
    EXPECT_EQ(history.FindFile(emu.App(), "vorn.cfg")->versions.size(), 1u);

    c.breakIt(data.path() / "history");
    CommandOutput told = RestoreFromCommandLine(history, emu.App(), "vorn.cfg", "1");
    platform::ClearFileFaults();
    EXPECT_EQ(told.status, 1);
    EXPECT_NE(told.err.find("nothing was restored"), std::string::npos) << told.err;
    EXPECT_NE(told.err.find("--force"), std::string::npos) << told.err;
    EXPECT_EQ(ReadBytes(file), c.current);

    c.breakIt(data.path() / "history");
    CommandOutput forced = RestoreFromCommandLine(history, emu.App(), "vorn.cfg", "1", true);
    platform::ClearFileFaults();
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_NE(forced.err.find("could not be kept in the history"), std::string::npos) << forced.err;
  }
}

// A version file far beyond the bound (damaged, or planted sparse) is never
// read: under an address-space limit far below its length, the saves, the
// listing and a restore all work, and it is passed over.
TEST(HistoryFaults, AHugeVersionFileIsPassedOverUnread) {
  TempDir emu, data;
  const std::string file = emu / "vorn.cfg";
  {
    HistoryStore history(data / "history");
    SetVersionSink(&history);
    WriteBytes(file, "first");
    KeepingVersions keeping(emu.App(), Writer::Setup);
    ASSERT_TRUE(WriteFileBytes(file, "second"));
    SetVersionSink(nullptr);
  }
  const fs::path huge = FileFolder(EmulatorFolder(data.path() / "history")) / "000000000009.version";
  WriteBytes(test::Utf8(huge), "2026-12-15T14:05:09\tsetup\n");
  fs::resize_file(huge, 3ull << 30);

  const int status = InChild([&] {
    const rlimit limit{1ull << 30, 1ull << 30};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 10;
    HistoryStore history(data / "history");
    SetVersionSink(&history);
    {
      KeepingVersions keeping(emu.App(), Writer::Setup);
      if (!WriteFileBytes(file, "third") || !keeping.NotKept().empty()) return 11;
    }
    auto listed = history.FindFile(emu.App(), "vorn.cfg");
    if (!listed || listed->versions.size() != 2 || listed->versions[0].id != 2) return 12;
    if (history.Restore(emu.App(), "vorn.cfg", 1).outcome != RestoreOutcome::Restored) return 13;
    if (history.VersionBytes(emu.App(), "vorn.cfg", 9)) return 14;
    return ReadBytes(file) == "first" ? 0 : 15;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::exists(huge)) << "not the history's to delete";
}

// A history this user may not read is told as such, not as an empty one:
// the whole history, or the folder of one of its files.
TEST(HistoryFaults, AnUnreadableHistoryIsToldAsPermissionDenied) {
  const bool root = geteuid() == 0;
  TempDir emu, data;
  {
    HistoryStore history(data / "history");
    SetVersionSink(&history);
    WriteBytes(emu / "vorn.cfg", "first");
    KeepingVersions keeping(emu.App(), Writer::Setup);
    ASSERT_TRUE(WriteFileBytes(emu / "vorn.cfg", "second"));
    SetVersionSink(nullptr);
  }
  fs::permissions(data.path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
  fs::permissions(emu.path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
  const fs::path historyRoot = data.path() / "history";
  const fs::path fileFolder = FileFolder(EmulatorFolder(historyRoot));
  for (const fs::path& locked : {historyRoot, fileFolder}) {
    SCOPED_TRACE(locked);
    fs::permissions(locked, fs::perms::none);
    const std::string denied = test::Utf8(locked) + " cannot be read (permission denied)";
    const int status = InChild([&] {
      if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 20;
      HistoryStore history(data / "history");
      CommandOutput list = ListHistory(history, emu.App());
      if (list.status != 1 || list.err != "vornfe: " + denied + "\n" || !list.out.empty()) return 21;
      CommandOutput restore = RestoreFromCommandLine(history, emu.App(), "vorn.cfg", "1");
      if (restore.status != 1 || restore.err != "vornfe: " + denied + "\n") return 22;
      return 0;
    });
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(ReadBytes(emu / "vorn.cfg"), "second");
}

// Pruning is one listing and one pass: tens of thousands of versions, many
// of them over the bound, cost a launch's save a fraction of a second.
TEST(HistoryFaults, SixtyThousandVersionsArePrunedInOnePass) {
  TempDir emu, data;
  constexpr int kFiles = 1200, kEach = 50;
  constexpr std::uintmax_t kVersion = 26 + 4;  // header and "nnnn"
  const std::uintmax_t bound = (kFiles * kEach - 10000) * kVersion;
  HistoryStore history(data / "history", {kEach, bound});
  SetVersionSink(&history);
  WriteBytes(emu / "vorn.cfg", "0000");
  {
    KeepingVersions keeping(emu.App(), Writer::Setup);
    ASSERT_TRUE(WriteFileBytes(emu / "vorn.cfg", "1111"));
  }
  const fs::path folder = EmulatorFolder(data.path() / "history");
  // Links to a few files: one call a version, so the planting stays quick.
  for (int v = 0; v < kEach; ++v)
    WriteBytes(data / ("v" + std::to_string(v)), "2026-12-15T14:05:09\tsetup\n" + std::to_string(1000 + v));
  std::uint64_t id = 100;
  for (int f = 0; f < kFiles; ++f) {
    const fs::path dir = folder / ("planted" + std::to_string(f));
    WriteBytes(test::Utf8(dir / "name"), "cfg/game " + std::to_string(f) + "_vorn.cfg");
    for (int v = 0; v < kEach; ++v) {
      char name[32];
      std::snprintf(name, sizeof name, "%012llu.version", static_cast<unsigned long long>(id++));
      fs::create_hard_link(data.path() / ("v" + std::to_string(v)), dir / name);
    }
  }
  // Processor time, not the wall clock: a test machine under load would
  // measure its other work.
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  {
    KeepingVersions keeping(emu.App(), Writer::Setup);
    ASSERT_TRUE(WriteFileBytes(emu / "vorn.cfg", "2222"));
    EXPECT_TRUE(keeping.NotKept().empty());
  }
  const long long ms = (std::clock() - cpuStart) * 1000LL / CLOCKS_PER_SEC;
  const auto wallMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  SetVersionSink(nullptr);
  std::uintmax_t total = 0;
  std::size_t versions = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.path().extension() == ".version") {
      total += e.file_size();
      ++versions;
    }
  EXPECT_LE(total, bound);
  EXPECT_GT(versions, static_cast<std::size_t>(kFiles * kEach - 10002));
  EXPECT_EQ(history.FindFile(emu.App(), "vorn.cfg")->versions.size(), 2u) << "the saved file gives last: it is small";
  std::printf("[ measure  ] one save pruned %zu versions to %zu in %lld ms of processor time (%lld ms wall)\n",
              kFiles * kEach + 2 - versions, versions, ms, static_cast<long long>(wallMs));
  EXPECT_LT(ms, 1000);
}

}  // namespace
}  // namespace vorn
#endif
