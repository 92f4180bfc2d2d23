// Saves under faults: other processes saving the same file, kills part way,
// folders and files this user may not write, names planted beside the file.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(PosixSaveFaults, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: saving processes are forked and killed"; }

#else
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>

#include "common/files.h"
#include "common/textfile.h"
#include "testutil.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".vornfe-") != std::string::npos) names.push_back(e.path().filename());
  return names;
}

// How long each fault test runs at most; VORNFE_FAULT_SECONDS runs longer.
std::chrono::steady_clock::time_point Deadline() {
  const char* text = std::getenv("VORNFE_FAULT_SECONDS");
  return std::chrono::steady_clock::now() + std::chrono::seconds(text ? std::atoi(text) : 8);
}

// Runs `body` in a child process and returns its exit status (-signal when killed).
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Two records of different lengths, so that a mix of the two shows.
std::string Record(char fill, std::size_t size) {
  std::string r(size, fill);
  for (std::size_t i = 0; i < size; i += 4096) r[i] = '\n';
  return r;
}

TEST(SaveFaults, TwoProcessesSavingAtOnceEachLeaveAWholeFileAndReportTruthfully) {
  TempDir dir;
  const std::string target = dir / "controller.cfg";
  const std::string a = Record('a', 300 * 1024), b = Record('b', 200 * 1024);
  WriteBytes(target, "old");
  int rounds = 0, failures = 0, keptA = 0;
  const auto deadline = Deadline();
  const int most = std::getenv("VORNFE_FAULT_SECONDS") ? 1 << 30 : 200;
  for (; rounds < most && std::chrono::steady_clock::now() < deadline; ++rounds) {
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    auto saver = [&](const std::string& record) {
      pid_t pid = fork();
      if (pid == 0) {
        close(gate[1]);
        char c;
        while (read(gate[0], &c, 1) > 0) {
        }
        _exit(WriteFileBytes(target, record) ? 0 : 1);
      }
      return pid;
    };
    pid_t pa = saver(a), pb = saver(b);
    close(gate[0]);
    close(gate[1]);  // both start now
    int sa = 0, sb = 0;
    waitpid(pa, &sa, 0);
    waitpid(pb, &sb, 0);
    ASSERT_TRUE(WIFEXITED(sa) && WIFEXITED(sb));
    bool okA = WEXITSTATUS(sa) == 0, okB = WEXITSTATUS(sb) == 0;
    std::string kept = ReadBytes(target);
    ASSERT_TRUE(kept == a || kept == b) << "round " << rounds << ": a file of " << kept.size() << " bytes";
    if (kept == a) ++keptA;
    // A save that says it failed never has its bytes kept.
    EXPECT_FALSE(kept == a && !okA) << "round " << rounds;
    EXPECT_FALSE(kept == b && !okB) << "round " << rounds;
    failures += !okA + !okB;
    ASSERT_TRUE(Temporaries(dir.path()).empty()) << "round " << rounds;
  }
  EXPECT_GE(rounds, 20);
  // Nothing stands in the way of either save.
  EXPECT_EQ(failures, 0);
  std::printf("concurrent saves: %d rounds, %d failures reported, first record kept %d times\n", rounds, failures,
              keptA);
}

TEST(SaveFaults, AKilledSaveLeavesTheOldOrTheNewFileAndItsTemporaryGoesWithTheNextSave) {
  TempDir dir;
  const std::string target = dir / "vorn.cfg";
  const std::string a = Record('a', 1 << 20), b = Record('b', 700 * 1024);
  WriteBytes(target, a);
  std::mt19937 random(12345);
  int kills = 0, leftBehind = 0;
  const auto deadline = Deadline();
  const int most = std::getenv("VORNFE_FAULT_SECONDS") ? 1 << 30 : 150;
  for (; kills < most && std::chrono::steady_clock::now() < deadline; ++kills) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0;; ++i) WriteFileBytes(target, i % 2 ? a : b);
    }
    usleep(std::uniform_int_distribution<int>(0, 40000)(random));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string now = ReadBytes(target);
    ASSERT_TRUE(now == a || now == b) << "kill " << kills << ": a file of " << now.size() << " bytes";
    leftBehind += !Temporaries(dir.path()).empty();
    ASSERT_TRUE(WriteFileBytes(target, a));
    ASSERT_EQ(Temporaries(dir.path()), std::vector<std::string>{}) << "kill " << kills;
  }
  EXPECT_GE(kills, 20);
  std::printf("killed saves: %d kills, %d left a temporary that the next save removed\n", kills, leftBehind);
}

TEST(SaveFaults, OnlyAbandonedTemporariesOfTheSavedFileAreRemoved) {
  TempDir dir;
  WriteBytes(dir / "vorn.cfg", "old");
  for (auto name : {"vorn.cfg.vornfe-0.tmp", "vorn.cfg.vornfe-9f3a-1.tmp", "renderer.cfg.vornfe-0.tmp",
                    "vorn.cfg.vornfe-held.tmp", "vorn.cfg.bak"})
    WriteBytes(dir / name, "x");
  // A save still running holds its temporary.
  int held = open((dir / "vorn.cfg.vornfe-held.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_TRUE(WriteTextFile(dir / "vorn.cfg", "new"));
  close(held);
  auto left = Temporaries(dir.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"renderer.cfg.vornfe-0.tmp", "vorn.cfg.vornfe-held.tmp"}));
  EXPECT_TRUE(fs::exists(dir / "vorn.cfg.bak"));
  EXPECT_EQ(ReadBytes(dir / "vorn.cfg"), "new");
}

TEST(SaveFaults, ANamePlantedWhereATemporaryCouldGoIsNeverWrittenThrough) {
  TempDir dir;
  WriteBytes(dir / "victim", "untouched");
  WriteBytes(dir / "vorn.cfg", "old");
  for (int n = 0; n < 64; ++n) fs::create_symlink(dir / "victim", dir / ("vorn.cfg.vornfe-" + std::to_string(n) + ".tmp"));
  EXPECT_TRUE(WriteTextFile(dir / "vorn.cfg", "new"));
  EXPECT_EQ(ReadBytes(dir / "victim"), "untouched");
  EXPECT_EQ(ReadBytes(dir / "vorn.cfg"), "new");
}

// Where no temporary can be made beside a file, the file itself is written
// if this user may write it, and never touched if not. Root may write
// anything, so as root the saves run as "nobody" on files set up for it.
TEST(SaveFaults, AFolderThisUserMayNotWriteStillSavesItsWritableFilesInPlace) {
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  struct Case {
    const char* what;
    bool fileIsTheUsers, folderIsTheUsers, saved;
  } cases[] = {
      {"writable file, locked folder", true, false, true},
      {"file of another user, locked folder", false, false, false},
      {"file of another user, open folder", false, true, false},
  };
  for (const auto& c : cases) {
    if (!root && !c.fileIsTheUsers) continue;  // a file of another user needs root to set up
    TempDir dir;
    const std::string file = dir / "folder/vorn.cfg";
    WriteBytes(file, "original contents\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    if (root) {
      fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
      if (c.fileIsTheUsers) {
        ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
      }
      if (c.folderIsTheUsers) {
        ASSERT_EQ(chown((dir / "folder").c_str(), kNobody, kNobody), 0);
      }
    } else if (!c.folderIsTheUsers) {
      fs::permissions(dir / "folder", fs::perms::owner_read | fs::perms::owner_exec);
    }
    int status = InChild([&] {
      if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 2;
      return WriteTextFile(file, "new\r\n") ? 0 : 1;
    });
    fs::permissions(dir / "folder", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(status, c.saved ? 0 : 1) << c.what;
    EXPECT_EQ(ReadBytes(file), c.saved ? "new\r\n" : "original contents\r\n") << c.what;
    EXPECT_TRUE(Temporaries(dir / "folder").empty()) << c.what;
  }
}

// A real volume out of room: a tmpfs of a few pages whose pages, and for
// one case inodes, are used up. The save must not write in place after the
// temporary found no room, and where it does write in place (a folder that
// refuses this user) the reservation fails before an old byte changes.
class TinyVolume {
 public:
  explicit TinyVolume(const fs::path& at) : at_(at) {
    fs::create_directories(at);
    mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k,nr_inodes=32,mode=0755") == 0;
    error_ = errno;
  }
  ~TinyVolume() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  TinyVolume(const TinyVolume&) = delete;
  TinyVolume& operator=(const TinyVolume&) = delete;
  bool mounted() const { return mounted_; }
  std::string why() const { return std::strerror(error_); }

  // One file takes every free page; then, if asked, empty files every inode.
  void UseUp(bool inodes) const {
    int fd = open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string page(4096, 'f');
    while (fd >= 0 && write(fd, page.data(), page.size()) > 0) {
    }
    close(fd);
    for (int i = 0; inodes; ++i) {
      fd = open((at_ / ("inode" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) break;
      close(fd);
    }
  }

 private:
  fs::path at_;
  bool mounted_ = false;
  int error_ = 0;
};

TEST(SaveFaults, AVolumeOutOfRoomKeepsTheOldFileWholeAndSaysNoSpace) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root; the file layer's fault tests cover the rest";
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* what;
    bool asNobody, inodesUsedUp;
  } cases[] = {
      {"no inode and no page left", false, true},
      {"no page left, a folder this user may not write", true, false},
  };
  const std::string old(457, 'o'), text(8192, 'n');
  for (const auto& c : cases) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
    TinyVolume volume(dir.path() / "volume");
    if (!volume.mounted()) GTEST_SKIP() << "no tmpfs could be mounted: " << volume.why();
    const std::string file = dir / "volume/vorn.cfg";
    WriteBytes(file, old);
    if (c.asNobody) {
      ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
    }
    volume.UseUp(c.inodesUsedUp);
    // 0 saved; 1 failed for lack of room with the old bytes kept; 2 otherwise.
    int status = InChild([&] {
      if (c.asNobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 3;
      WriteFailure failure;
      if (WriteTextFile(file, text, &failure)) return 0;
      return failure.error.problem == platform::FileProblem::NoSpace && failure.left == LeftBehind::OldBytes ? 1 : 2;
    });
    EXPECT_EQ(status, 1) << c.what;
    const std::string now = ReadBytes(file);
    EXPECT_TRUE(now == old) << c.what << ": a file of " << now.size() << " bytes";
    EXPECT_TRUE(Temporaries(dir / "volume").empty()) << c.what;
  }
}

}  // namespace
}  // namespace vorn

#endif  // _WIN32
