// File dates far from today: read, copied and turned into wall-clock time
// without overflow, and never replaced by a made-up date.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(PosixFileDates, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: sets file times with utimensat and the zone with setenv"; }

#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

#include "common/files.h"
#include "common/detection.h"
#include "testutil.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// A folder on a file system that holds any 64-bit date (tmpfs); ext4 clamps
// dates before 1901.
class WideDateDir {
 public:
  WideDateDir() {
    std::random_device rd;
    path_ = fs::path("/dev/shm") / ("vornfe-dates-" + std::to_string(rd()));
    fs::create_directories(path_, ec_);
  }
  ~WideDateDir() { fs::remove_all(path_, ec_); }
  bool usable() const { return !ec_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
  std::error_code ec_;
};

bool Stamp(const std::string& path, std::time_t t) {
  const timespec times[2] = {{t, 0}, {t, 0}};
  struct stat st {};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 && stat(path.c_str(), &st) == 0 && st.st_mtim.tv_sec == t;
}

std::time_t ModifiedSeconds(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim.tv_sec;
}

TEST(FileDates, AnyDateIsReadAndCopiedAsItIs) {
  ScopedTimeZone utc("UTC0");
  WideDateDir dir;
  if (!dir.usable()) GTEST_SKIP() << "no /dev/shm";
  struct Case {
    std::time_t seconds;
    LocalDateTime local;
  } cases[] = {
      {-11644473600, {1601, 1, 1, 0, 0, 0}},  // the first moment a Windows file time holds
      {-9246096000, {1677, 1, 1, 0, 0, 0}},   // before the range of 64-bit nanoseconds
      {-2208988800, {1900, 1, 1, 0, 0, 0}},
      {-1, {1969, 12, 31, 23, 59, 59}},  // what mktime also returns for failure
      {0, {1970, 1, 1, 0, 0, 0}},
      {1098602341, {2004, 10, 24, 7, 19, 1}},
      {16725225600, {2500, 1, 1, 0, 0, 0}},  // past the range of 64-bit nanoseconds from 1970
  };
  for (const auto& c : cases) {
    test::WriteBytes(dir / "source", "plug-in");
    test::WriteBytes(dir / "copy", "old");
    ASSERT_TRUE(Stamp(dir / "source", c.seconds)) << c.seconds;
    EXPECT_EQ(FileModified(dir / "source"), std::optional<LocalDateTime>(c.local)) << c.seconds;
    ASSERT_TRUE(CopyFileOver(dir / "source", dir / "copy")) << c.seconds;
    EXPECT_EQ(ModifiedSeconds(dir / "copy"), c.seconds) << c.seconds;
    EXPECT_EQ(FromLocalTime(c.local), std::optional<std::time_t>(c.seconds)) << c.seconds;
  }
}

TEST(FileDates, AMomentWithNoWallClockTimeReadsAsNoDate) {
  ScopedTimeZone utc("UTC0");
  WideDateDir dir;
  if (!dir.usable()) GTEST_SKIP() << "no /dev/shm";
  test::WriteSized(dir / "Vorn.exe", 647168);
  const std::time_t farFuture = std::time_t{1} << 62;  // a year beyond any int
  ASSERT_TRUE(Stamp(dir / "Vorn.exe", farFuture));
  EXPECT_EQ(FileModified(dir / "Vorn.exe"), std::nullopt);
  // Detection takes an unreadable date as not later than the limit.
  EXPECT_EQ(DetectVornVersion(dir / ""), "1.0");
  // The moment itself is still copied exactly.
  test::WriteBytes(dir / "copy", "old");
  ASSERT_TRUE(CopyFileOver(dir / "Vorn.exe", dir / "copy"));
  EXPECT_EQ(ModifiedSeconds(dir / "copy"), farFuture);
  EXPECT_EQ(FromLocalTime({INT_MIN, 1, 1, 0, 0, 0}), std::nullopt);
}

}  // namespace
}  // namespace vorn

#endif  // _WIN32
