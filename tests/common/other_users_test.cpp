// What another user of the machine can leave where the launcher locks and
// listens: a FIFO, socket, folder or link in a lock file's place, a folder
// others may write in, a socket served by someone else. As root the other
// user is "nobody", in a forked child.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(PosixOtherUsers, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: FIFOs, Unix sockets and user ids"; }

#else

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "common/files.h"
#include "common/platform/local_channel.h"
#include "common/platform/platform.h"
#include "testutil.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::InstanceLock;
using test::TempDir;
using test::WriteBytes;

constexpr uid_t kNobody = 65534;

// Runs `body` in a child process, killed after `seconds`; its exit status,
// or -signal.
int InChild(const std::function<int()>& body, unsigned seconds = 5) {
  pid_t pid = fork();
  if (pid == 0) {
    alarm(seconds);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

bool BecomeNobody() { return setgid(kNobody) == 0 && setuid(kNobody) == 0; }

// A Unix socket bound at `path`, listening; -1 when it cannot be made.
int ListenAt(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.data(), path.size());
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// Whatever stands in a lock file's place that is no file is refused at once:
// never opened to wait on (a FIFO would block the open until a writer came),
// never taken for a lock. As another user the FIFO is one that user may not
// write, which used to send the open to a read-only one that waited forever.
TEST(PosixLockFiles, ANameThatIsNoFileIsRefusedAtOnceAndNeverWaitedOn) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
  WriteBytes(dir / "target", "a file");
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
  } kinds[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"socket", [](const std::string& p) { ASSERT_GE(ListenAt(p), 0); }},
      {"folder", [](const std::string& p) { fs::create_directory(p); }},
      {"link to a file", [&](const std::string& p) { fs::create_symlink(dir / "target", p); }},
      {"link to a FIFO", [&](const std::string& p) {
         mkfifo((dir / "fifo-target").c_str(), 0644);
         fs::create_symlink(dir / "fifo-target", p);
       }},
      {"link to a device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
      {"device", [](const std::string& p) {
         // Only root makes device nodes; others meet the same check with a FIFO.
         if (geteuid() == 0) {
           ASSERT_EQ(mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
         }
         else ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
       }},
  };
  int n = 0;
  for (const auto& kind : kinds) {
    const std::string lock = dir / ("lock" + std::to_string(n++));
    kind.make(lock);
    // First, while no descriptor of this process holds a FIFO open for writing.
    if (geteuid() == 0) {
      const int status = InChild([&] {
        if (!BecomeNobody()) return 10;
        InstanceLock asNobody = InstanceLock::Held;
        return !platform::TryLockFile(lock, &asNobody) && asNobody == InstanceLock::NotAFile ? 0 : 1;
      });
      EXPECT_EQ(status, 0) << kind.what << " as nobody (" << -SIGALRM << " would mean it hung)";
    }
    InstanceLock state = InstanceLock::Held;
    EXPECT_FALSE(platform::TryLockFile(lock, &state)) << kind.what;
    EXPECT_EQ(state, InstanceLock::NotAFile) << kind.what;
    EXPECT_EQ(platform::HoldInstanceLock(lock), InstanceLock::NotAFile) << kind.what;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(LockFileWaiting(lock, 4000, &state)) << kind.what;
    EXPECT_EQ(state, InstanceLock::NotAFile) << kind.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << kind.what;
  }
  // A plain file is still a lock, for one holder at a time.
  InstanceLock state = InstanceLock::Unavailable;
  auto held = platform::TryLockFile(dir / "plain", &state);
  EXPECT_TRUE(held);
  EXPECT_EQ(state, InstanceLock::Held);
  EXPECT_FALSE(platform::TryLockFile(dir / "plain", &state));
  EXPECT_EQ(state, InstanceLock::HeldElsewhere);
}

// Sets (or with nullopt unsets) an environment variable for a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The folder holding a socket of this name is this user's alone.
::testing::AssertionResult InPrivateFolder(const std::string& name) {
  if (name.empty()) return ::testing::AssertionFailure() << "no name";
  if (name.size() >= sizeof(sockaddr_un{}.sun_path)) return ::testing::AssertionFailure() << name << " is too long";
  const std::string folder = fs::path(name).parent_path().string();
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ::testing::AssertionFailure() << folder << " is no folder";
  if (st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    return ::testing::AssertionFailure() << folder << " has owner " << st.st_uid << " and mode " << std::oct
                                         << (st.st_mode & 0777);
  return ::testing::AssertionSuccess();
}

// The channel's socket lives where no other user can make a name: the
// runtime folder when it is this user's alone, else a folder of the user's
// own under the cache folder, made or tightened to 0700; however long the
// lock's path, never a bare name in /tmp.
TEST(PosixChannelName, TheSocketLivesOnlyInAFolderNoOtherUserCanWriteIn) {
  TempDir dir;
  const std::string privateRun = dir / "run", openRun = dir / "open", link = dir / "link", nobodys = dir / "nobodys";
  fs::create_directory(privateRun);
  fs::permissions(privateRun, fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directory(openRun);
  fs::permissions(openRun, fs::perms::all, fs::perm_options::replace);
  fs::create_directory_symlink(privateRun, link);
  fs::create_directory(nobodys);
  fs::permissions(nobodys, fs::perms::owner_all, fs::perm_options::replace);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(nobodys.c_str(), kNobody, kNobody), 0);
  }
  const std::string cache = dir / "cache";
  const std::string shortLock = dir / "config/VornFE/VornFE.lock";
  const std::string longLock = dir / (std::string(200, 'x') + "/VornFE.lock");

  const struct {
    const char* what;
    std::optional<std::string> runtime;
    std::string folder;  // where the socket must be
  } cases[] = {
      {"the runtime folder, the user's alone", privateRun, privateRun},
      {"a runtime folder others may write in", openRun, cache + "/VornFE"},
      {"a runtime folder that is a link", link, cache + "/VornFE"},
      {"a runtime folder of another user", root ? std::optional(nobodys) : std::nullopt, cache + "/VornFE"},
      {"a relative runtime folder", std::string("run"), cache + "/VornFE"},
      {"no runtime folder", std::nullopt, cache + "/VornFE"},
  };
  ScopedEnv cacheHome("XDG_CACHE_HOME", cache);
  for (const auto& c : cases) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
    for (const std::string& lock : {shortLock, longLock}) {
      const std::string name = platform::InstanceChannelName(lock);
      EXPECT_EQ(fs::path(name).parent_path().string(), c.folder) << c.what;
      EXPECT_TRUE(InPrivateFolder(name)) << c.what;
    }
    EXPECT_NE(platform::InstanceChannelName(shortLock), platform::InstanceChannelName(longLock)) << c.what;
  }
  // A folder of the user's own that others could write in is tightened first.
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  fs::permissions(cache + "/VornFE", fs::perms::all, fs::perm_options::replace);
  EXPECT_TRUE(InPrivateFolder(platform::InstanceChannelName(shortLock)));
  // ... but one that is a link is not used.
  fs::remove(cache + "/VornFE");
  fs::create_directory_symlink(openRun, cache + "/VornFE");
  const std::string name = platform::InstanceChannelName(shortLock);
  EXPECT_NE(fs::path(name).parent_path().string(), cache + "/VornFE");
  if (!name.empty()) {
    EXPECT_TRUE(InPrivateFolder(name));
  }
}

// A socket served by another user is asked nothing and not believed, however
// it came to be where the launcher looks.
TEST(PosixChannel, AServerOfAnotherUserIsToldNothingAndNotBelieved) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to serve as another user; tests/e2e/second_start_test.sh runs it";
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
  const std::string folder = dir / "planted";
  fs::create_directory(folder);
  ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
  const std::string name = folder + "/channel.socket";
  int ready[2], heard[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(heard), 0);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    if (!BecomeNobody()) _exit(10);
    int server = ListenAt(name);
    if (server < 0) _exit(11);
    (void)!write(ready[1], "r", 1);
    int client = accept(server, nullptr, nullptr);
    // Whatever the client sends within a second goes to the test.
    pollfd p{client, POLLIN, 0};
    char buffer[256];
    ssize_t n = poll(&p, 1, 1000) > 0 ? read(client, buffer, sizeof buffer) : 0;
    if (n > 0) (void)!write(heard[1], buffer, static_cast<std::size_t>(n));
    const char answer[] = "taken \x1b]0;owned\x07Started\n";
    (void)!write(client, answer, sizeof answer - 1);
    _exit(0);
  }
  close(ready[1]);
  close(heard[1]);
  char r = 0;
  ASSERT_EQ(read(ready[0], &r, 1), 1);
  std::string answer;
  EXPECT_EQ(platform::AskChannel(name, "launch 27\n", 3000, &answer), platform::ChannelAsk::NotThisUser);
  EXPECT_EQ(answer, "");
  int status = 0;
  waitpid(pid, &status, 0);
  char got[256];
  EXPECT_EQ(read(heard[0], got, sizeof got), 0) << "the other user heard the request";
  close(ready[0]);
  close(heard[0]);
}

}  // namespace
}  // namespace vorn

#endif
