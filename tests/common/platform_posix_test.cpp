#include "common/platform/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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
  explicit ScopedPath(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", path.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};


TEST(StartProgram, RunsAWindowsProgramThroughWineFromThePath) {
  TempDir dir, bin;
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
  EXPECT_EQ(WaitForLine(dir / "wine-args.txt"), dir / "Vorn.exe" + "\n20\n--use-config-file=/a b/vorn.cfg\n");
  EXPECT_EQ(WaitForLine(dir / "output.txt"), "from wine\n");
}

TEST(StartProgram, SaysWhyNothingStarted) {
  TempDir dir, empty;
  WriteBytes(dir / "Vorn.exe", "MZ windows program");
  std::string reason;
  {
    ScopedPath path(empty.path().string());
    EXPECT_FALSE(platform::StartProgram({dir / "Vorn.exe", {}, dir.App(), {}, {}}, &reason));
  }
  EXPECT_EQ(reason.rfind("ERROR", 0), 0u);
  EXPECT_NE(reason.find("wine"), std::string::npos);
  EXPECT_FALSE(platform::StartProgram({dir / "missing.exe", {}, dir.App(), {}, {}}, &reason));
  EXPECT_NE(reason.find("missing.exe"), std::string::npos);
}

}  // namespace
}  // namespace vorn
