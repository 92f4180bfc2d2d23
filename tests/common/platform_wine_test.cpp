// Wine settings, the server warm-up and following a started program (Linux).
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(PosixWine, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: Windows programs run through Wine on Linux"; }

#else
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/platform/platform.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string WaitForLine(const std::string& path) {
  for (int i = 0; i < 300 && (ReadBytes(path).empty() || ReadBytes(path).back() != '\n'); ++i) usleep(10000);
  return ReadBytes(path);
}

// A "wine" that records its arguments and the prefix it was given.
void FakeProgram(const std::string& path, const std::string& record) {
  WriteBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" \"prefix=$WINEPREFIX\" > \"" + record + "\"\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(WineStart, UsesTheConfiguredWineCommandAndPrefix) {
  TempDir dir, bin;
  WriteBytes(dir / "Vorn.exe", std::string("MZ\x90\0", 4));
  FakeProgram(bin / "my-wine", dir / "record.txt");
  platform::ProgramStart start{dir / "Vorn.exe", {"7"}, dir.App(), {}, {}};
  start.wineCommand = bin / "my-wine";
  start.winePrefix = dir / "prefix";
  std::string reason;
  ASSERT_TRUE(platform::StartProgram(start, &reason)) << reason;
  EXPECT_EQ(WaitForLine(dir / "record.txt"), dir / "Vorn.exe" + "\n7\nprefix=" + (dir / "prefix") + "\n");

  // A command name is looked up on the PATH; a missing one names the package.
  ScopedEnv path("PATH", bin.path().string());
  start.wineCommand = "wine";
  EXPECT_FALSE(platform::StartProgram(start, &reason));
  EXPECT_EQ(reason.rfind("ERROR", 0), 0u) << reason;
  EXPECT_NE(reason.find("\"wine\""), std::string::npos) << reason;
  EXPECT_NE(reason.find("apt-get install wine wine64 wine32:i386"), std::string::npos) << reason;
}

TEST(WineStart, ServerWarmUpCreatesANewPrefixAndKeepsAnExistingOnesServerRunning) {
  TempDir dir, bin;
  FakeProgram(bin / "wine", dir / "wine.txt");
  FakeProgram(bin / "wineserver", dir / "wineserver.txt");
  platform::StartWineServer(bin / "wine", dir / "new-prefix");
  EXPECT_EQ(WaitForLine(dir / "wine.txt"), "wineboot\nprefix=" + (dir / "new-prefix") + "\n");

  std::filesystem::create_directories(dir / "old-prefix");
  platform::StartWineServer(bin / "wine", dir / "old-prefix");
  EXPECT_EQ(WaitForLine(dir / "wineserver.txt"), "-p600\nprefix=" + (dir / "old-prefix") + "\n");
}

TEST(WineStart, OnlyAWindowsProgramRunsThroughWine) {
  TempDir dir;
  WriteBytes(dir / "win.exe", "MZ...");
  WriteBytes(dir / "script.exe", "#!/bin/sh\n");
  EXPECT_TRUE(platform::RunsThroughWine(dir / "win.exe"));
  EXPECT_FALSE(platform::RunsThroughWine(dir / "script.exe"));
  EXPECT_FALSE(platform::RunsThroughWine(dir / "missing.exe"));
}

TEST(StartProgram, GivesTheStartedProgramsIdWhichEndsWithIt) {
  TempDir dir;
  WriteBytes(dir / "prog", "#!/bin/sh\nwhile [ ! -e \"" + (dir / "stop") + "\" ]; do sleep 0.05; done\n");
  std::filesystem::permissions(dir / "prog", std::filesystem::perms::owner_all);
  long id = 0;
  std::string reason;
  ASSERT_TRUE(platform::StartProgram({dir / "prog", {}, dir.App(), {}, {}}, &reason, &id)) << reason;
  ASSERT_GT(id, 0);
  EXPECT_TRUE(platform::ProcessRunning(id));
  WriteBytes(dir / "stop", "");
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i, usleep(10000)) ended = !platform::ProcessRunning(id);
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace vorn

#endif  // _WIN32
