// The POSIX start of a program: fork, exec, wine from the PATH. On Windows
// the file holds one test that says so and is skipped.
#include "common/platform/platform.h"

#include <algorithm>
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(PosixStartProgram, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: fork, exec and wine from the PATH"; }

#else

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "common/platform/posix_fork_hook.h"
#include "launcher/launch.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WaitForLine;
using test::WriteBytes;

// Sets PATH for the scope of a test.
class ScopedPath {
 public:
  // The old value is copied before setenv runs, since the pointer from getenv may not survive a
  // change to the variable.
  explicit ScopedPath(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", path.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};


// A background reader yields to the window's thread, never the whole program.
TEST(PosixThreads, YieldingLowersOnlyTheCallingThread) {
  const int before = getpriority(PRIO_PROCESS, 0);
  int worker = before;
  std::thread([&] {
    platform::YieldToInteractiveThreads();
    // On Linux the nice value belongs to a thread, so the worker reads its own by thread id.
    // Started at 0 it must read 10; started at 15 it must read 19, not 25. The join comes before
    // the test reads the result.
    worker = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
  }).join();
  // Ten lower than where the test runs (under "nice" too), 19 at most.
  EXPECT_EQ(worker, std::min(before + 10, 19));
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before);
}

TEST(PosixStartProgram, RunsAWindowsProgramThroughWineFromThePath) {
  TempDir dir, bin;
  // The explicit length of 4 keeps the zero byte, which a plain C string would lose.
  WriteBytes(dir / "Vorn.exe", std::string("MZ\x90\0", 4));
  WriteBytes(bin / "wine", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (dir / "wine-args.txt") + "\"\necho from wine\n");
  std::filesystem::permissions(bin / "wine", std::filesystem::perms::owner_all);
  {
    ScopedPath path(bin.path().string() + ":/usr/bin:/bin");
    std::string reason;
    ASSERT_TRUE(platform::StartProgram({dir / "Vorn.exe", {"20", "--use-config-file=/a b/vorn.cfg"}, dir.App(),
                                        dir / "output.txt", dir / "VornFE.bat"},
                                       &reason))
        << reason;
  }
  // The program runs on after StartProgram returns, so both files are waited for rather than read
  // at once. Wine gets the program's path first, then the arguments in order.
  EXPECT_EQ(WaitForLine(dir / "wine-args.txt"), dir / "Vorn.exe" + "\n20\n--use-config-file=/a b/vorn.cfg\n");
  EXPECT_EQ(WaitForLine(dir / "output.txt"), "from wine\n");
}

TEST(PosixStartProgram, SaysWhyNothingStarted) {
  TempDir dir, empty;
  WriteBytes(dir / "Vorn.exe", "MZ windows program");
  std::string reason;
  {
    // The only folder in the PATH is empty, so a wine installed on the machine cannot be found.
    ScopedPath path(empty.path().string());
    EXPECT_FALSE(platform::StartProgram({dir / "Vorn.exe", {}, dir.App(), {}, {}}, &reason));
  }
  EXPECT_EQ(reason.rfind("ERROR", 0), 0u);
  EXPECT_NE(reason.find("wine"), std::string::npos);
  EXPECT_FALSE(platform::StartProgram({dir / "missing.exe", {}, dir.App(), {}, {}}, &reason));
  EXPECT_NE(reason.find("missing.exe"), std::string::npos);
}

// Fails the fork of a start as a system out of processes would.
int forkCalls = 0;
// Only the first call after a reset of the counter fails, with the error fork gives when no more
// processes are allowed; later calls really fork.
pid_t FailFirstFork() {
  if (++forkCalls == 1) {
    errno = EAGAIN;
    return -1;
  }
  return fork();
}

TEST(PosixStartProgram, AFailedForkIsReportedAsAnErrorInTheOutput) {
  TempDir dir;
  WriteBytes(dir / "Vorn.exe", "#!/bin/sh\necho started > \"$PWD/started.txt\"\n");
  std::filesystem::permissions(dir / "Vorn.exe", std::filesystem::perms::owner_all);
  forkCalls = 0;
  platform::SetForkFunctionForTest(&FailFirstFork);
  std::string reason;
  bool started = platform::StartProgram({dir / "Vorn.exe", {}, dir.App(), {}, {}}, &reason);
  // The counter goes back to zero so that the launch below meets a failing fork too, and its error
  // has to arrive in the launch result.
  forkCalls = 0;
  LaunchResult r = RunLaunch({dir.App(), "1 A", false, Renderer::D3D}, [](int, const ProgramEnded&) {});
  // The hook is taken out before the checks, so later tests do not start programs through it.
  platform::SetForkFunctionForTest(nullptr);
  EXPECT_FALSE(started);
  EXPECT_EQ(reason.rfind("ERROR", 0), 0u) << reason;
  EXPECT_NE(reason.find("Vorn.exe"), std::string::npos) << reason;
  EXPECT_EQ(r.errorOutput.rfind("ERROR", 0), 0u) << r.errorOutput;
  EXPECT_FALSE(std::filesystem::exists(dir / "started.txt"));
}

TEST(PosixStartProgram, WineIsNeverTakenFromAnEmptyOrRelativeFolderOfThePath) {
  TempDir dir, here;
  WriteBytes(dir / "Vorn.exe", "MZ windows program");
  // One copy lies in the current folder itself, the other in a subfolder, so a search through an
  // empty entry or a relative one would each find something to run.
  for (auto wine : {here / "wine", here / "rel/wine"}) {
    WriteBytes(wine, "#!/bin/sh\necho ran > \"" + (dir / "ran.txt") + "\"\n");
    std::filesystem::permissions(wine, std::filesystem::perms::owner_all);
  }
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(here.path());
  // An empty entry traditionally means the current folder, and it can be the whole PATH or stand
  // before or after a colon. The last case reaches the same folder by way of "rel/..".
  for (const char* path : {"", ":", "rel", "rel:", ":/nonexistent", "./rel:rel/.."}) {
    ScopedPath scoped(path);
    std::string reason;
    EXPECT_FALSE(platform::StartProgram({dir / "Vorn.exe", {}, dir.App(), {}, {}}, &reason)) << "PATH=" << path;
    EXPECT_NE(reason.find("was not found"), std::string::npos) << "PATH=" << path << ": " << reason;
  }
  // The current folder belongs to the whole process, so it is put back for the tests that follow.
  std::filesystem::current_path(old);
  EXPECT_FALSE(std::filesystem::exists(dir / "ran.txt"));
}

TEST(PosixStartProgram, TheProgramInheritsOnlyStandardInputOutputAndError) {
  TempDir dir;
  // Descriptors the launcher left open for children, as a library might.
  int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 0);
  // Neither descriptor is marked close-on-exec, and dup2 would not pass such a mark on, so both
  // reach the program unless the start closes them. Number 57 leaves a gap, which catches a start
  // that stops at the first unused number.
  ASSERT_EQ(dup2(leaked, 57), 57);
  // The shell lists its own descriptors into a temporary file and then renames it, so the waiting
  // test never reads half a list.
  WriteBytes(dir / "Vorn.exe", "#!/bin/sh\nls /proc/$$/fd > fds.tmp\nmv fds.tmp fds.txt\n");
  std::filesystem::permissions(dir / "Vorn.exe", std::filesystem::perms::owner_all);
  std::string reason;
  bool started = platform::StartProgram({dir / "Vorn.exe", {}, dir.App(), dir / "output.txt", {}}, &reason);
  std::string fds = WaitForLine(dir / "fds.txt");
  // Closed before the assertions, which would leave the test early and keep the descriptors open.
  close(57);
  close(leaked);
  ASSERT_TRUE(started) << reason;
  // Newlines on both sides make the whole number match: a search for 5 does not find 57.
  auto listed = [&](int fd) { return ("\n" + fds).find("\n" + std::to_string(fd) + "\n") != std::string::npos; };
  ASSERT_TRUE(listed(0) && listed(1) && listed(2)) << fds;
  EXPECT_FALSE(listed(leaked)) << fds;
  EXPECT_FALSE(listed(57)) << fds;
}


// Ending a game: the started program and what it started go, even a child
// that left its session; Wine's server, shared by the prefix, stays.
TEST(PosixEndProgram, EndsTheTreeButNotWinesServer) {
  TempDir dir;
  // A copy of sleep under this name gives a process that differs from the script's other children
  // in its name, not in what it does.
  std::filesystem::copy_file("/bin/sleep", test::Native(dir / "wineserver"));
  // The line in ready.txt comes last, so once it is seen the three pid files are complete. The
  // final wait keeps the script alive as the root of the tree. A background child here leads no
  // process group, so setsid need not fork and $! is the pid of the sleep itself.
  WriteBytes(dir / "game.sh",
             "#!/bin/sh\n"
             "sleep 60 & echo $! > child.pid\n"
             "setsid sleep 60 & echo $! > escaped.pid\n"
             "./wineserver 60 & echo $! > server.pid\n"
             "echo started > ready.txt\n"
             "wait\n");
  std::filesystem::permissions(test::Native(dir / "game.sh"), std::filesystem::perms::owner_all);
  platform::ProgramStart start;
  start.program = dir / "game.sh";
  start.workingFolder = dir.App();
  long id = 0;
  std::string reason;
  ASSERT_TRUE(platform::StartProgram(start, &reason, &id)) << reason;
  ASSERT_EQ(WaitForLine(dir / "ready.txt", 5000), "started\n");
  const long child = std::stol(ReadBytes(dir / "child.pid"));
  const long escaped = std::stol(ReadBytes(dir / "escaped.pid"));
  const long server = std::stol(ReadBytes(dir / "server.pid"));
  // All four must be running first, or the checks below would pass for a process that never
  // started.
  for (long pid : {id, child, escaped, server}) ASSERT_TRUE(platform::ProcessRunning(pid)) << pid;

  // No display here: there is no window to ask, and nothing is ended by asking.
  const char* display = std::getenv("DISPLAY");
  // Copied before the variable is unset, as the pointer may not stay valid.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  EXPECT_EQ(platform::AskProgramToClose(id), 0);
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_TRUE(platform::ProcessRunning(id));

  platform::EndProgramTree(id);
  // Processes need a moment to disappear, so this looks up to 100 times, 20 ms apart, about two
  // seconds in all.
  auto gone = [](long pid) {
    for (int i = 0; i < 100 && platform::ProcessRunning(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !platform::ProcessRunning(pid);
  };
  EXPECT_TRUE(gone(id));
  EXPECT_TRUE(gone(child));
  EXPECT_TRUE(gone(escaped)) << "a child that left the session";
  EXPECT_TRUE(platform::ProcessRunning(server)) << "Wine's server was ended";
  // The server is meant to outlive the call, so the test ends it itself instead of leaving it to
  // sleep out its minute.
  kill(static_cast<pid_t>(server), SIGKILL);
  // Nothing to end: no harm.
  platform::EndProgramTree(0);
  // Zero is no program's id, and to kill() it means the caller's own process group, so it must not
  // be passed on as a pid.
  EXPECT_EQ(platform::AskProgramToClose(0), 0);
}

}  // namespace
}  // namespace vorn

#endif
