// Unix socket side of the local channel.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>
#include <pwd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/platform/channel_io.h"
#include "common/platform/platform.h"
#include "common/platform/posix_private_folder.h"

namespace vorn::platform {
namespace {

// Owns one descriptor and closes it on every way out of a scope. Copying is deleted because two
// owners would close the same number twice; a negative value means nothing is held.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

bool Address(const std::string& name, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // The name must be shorter than sun_path, so that at least one zero from the memset stays behind
  // it as terminator.
  if (name.empty() || name.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, name.data(), name.size());
  return true;
}

// Waits for `events` on a non-blocking socket; false at the deadline.
bool WaitFor(int fd, short events, const Deadline& deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    // The time left is worked out anew on each round, so signals that interrupt poll cannot
    // stretch the wait. A hang-up or socket error also counts as ready; the recv or send that
    // follows then reports it.
    int n = poll(&p, 1, deadline.Remaining());
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

bool WriteAll(int fd, std::string_view text, const Deadline& deadline) {
  while (!text.empty()) {
    // MSG_NOSIGNAL turns a peer that has gone into an EPIPE error; without it SIGPIPE could end
    // the whole process. A send may take only part of the text, say 300 of 1000 bytes, and the
    // loop goes on with the other 700.
    ssize_t n = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n > 0) {
      text.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(fd, POLLOUT, deadline)) return false;
  }
  return true;
}

// For a socket on either end of a connection the kernel supplies the peer's user id, so nothing
// the peer sends can influence it. A failed query counts as another user.
bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Reads what has arrived into `bytes`, never waiting.
Gathered ReadAvailable(int fd, std::string* bytes) {
  char buffer[512];
  for (;;) {
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      bytes->append(buffer, static_cast<std::size_t>(n));
      // Checked after each piece, so a whole line is accepted even when the client closes right
      // after sending it. A close before the '\n' makes recv return 0 and ends in Refused.
      if (Gathered g = CutAtLineEnd(bytes); g != Gathered::More) return g;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Gathered::More : Gathered::Refused;
  }
}

// Reads up to and with the first '\n'; false on end, error, an overlong
// line or the deadline.
bool ReadLine(int fd, const Deadline& deadline, std::string* line) {
  line->clear();
  for (;;) {
    Gathered g = ReadAvailable(fd, line);
    if (g != Gathered::More) return g == Gathered::Line;
    if (!WaitFor(fd, POLLIN, deadline)) return false;
  }
}

class PosixChannelClient : public ChannelClient {
 public:
  explicit PosixChannelClient(int fd) : fd_(fd) {}
  std::intptr_t WaitHandle() const override { return fd_.get(); }
  // Bytes gather in line_ across calls, so a line that arrives in pieces is put together over
  // several wake-ups of the event loop.
  Gathered ReadSome() override { return ReadAvailable(fd_.get(), &line_); }
  const std::string& Line() const override { return line_; }
  bool Answer(std::string_view reply, int timeoutMs) override { return WriteAll(fd_.get(), reply, Deadline(timeoutMs)); }

 private:
  Fd fd_;
  std::string line_;
};

class PosixChannelServer : public ChannelServer {
 public:
  PosixChannelServer(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  // The name is removed before fd_ closes, since members are destroyed after this body; later
  // callers find no name to connect to.
  ~PosixChannelServer() override { unlink(name_.c_str()); }

  std::intptr_t WaitHandle() const override { return fd_.get(); }

  bool WaitForClient(int timeoutMs) override { return WaitFor(fd_.get(), POLLIN, Deadline(timeoutMs)); }

  bool ServeOne(const std::function<std::string(std::string_view)>& answer, int timeoutMs) override {
    // This deadline covers reading the line only. The reply gets a fresh timeoutMs, so the call
    // can last about twice that, plus the time `answer` itself takes.
    Deadline deadline(timeoutMs);
    auto client = Accept();
    if (!client) return false;
    for (;;) {
      Gathered g = client->ReadSome();
      if (g == Gathered::Line) break;
      if (g == Gathered::Refused || !WaitFor(static_cast<int>(client->WaitHandle()), POLLIN, deadline)) return false;
    }
    return client->Answer(answer(client->Line()), timeoutMs);  // the answer may have taken a while
  }

  std::unique_ptr<ChannelClient> Accept() override {
    for (;;) {
      // The listening socket is non-blocking, so an empty queue ends the loop with nullptr. The
      // flags are given again because on Linux an accepted socket does not inherit them.
      int fd = accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return nullptr;
      }
      // The folder is the user's alone, but the peer's own identity decides.
      if (SameUser(fd)) return std::make_unique<PosixChannelClient>(fd);
      close(fd);
    }
  }

 private:
  Fd fd_;
  std::string name_;
};

// Relative values of either variable are passed over, since they would depend on the working
// folder. HOME gives way to the account's entry in the user database; the result is empty when
// that has no absolute path either.
std::string CacheFolder() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') return cache;
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') {
    const passwd* user = getpwuid(geteuid());
    home = user && user->pw_dir && *user->pw_dir == '/' ? user->pw_dir : nullptr;
  }
  return home ? std::string(home) + "/.cache" : std::string();
}

}  // namespace

bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // A folder that already exists is no failure here; whether it may be used is decided below. An
  // error in making the parents is ignored above because mkdir then fails by itself.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Type, owner and mode are checked and changed through this one descriptor, so all of it
  // concerns the same folder even if the path is renamed meanwhile. O_NOFOLLOW makes a link in the
  // last place fail to open.
  Fd folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (folder.get() < 0 || fstat(folder.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  // A folder of the user's own that is open to others is narrowed to 0700 instead of refused.
  return (st.st_mode & 077) == 0 || fchmod(folder.get(), 0700) == 0;
}

std::string InstanceChannelName(const std::string& lockPath) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: one channel per store
  for (unsigned char c : lockPath) hash = (hash ^ c) * 1099511628211ull;
  char name[40];
  std::snprintf(name, sizeof name, "/vornfe-%016llx.socket", static_cast<unsigned long long>(hash));
  // The name is always 31 characters, as the hash is padded to 16 digits. With Linux's 108-byte
  // sun_path a folder of up to 76 characters fits, leaving room for the terminator.
  auto fits = [&](const std::string& folder) { return folder.size() + std::strlen(name) < sizeof(sockaddr_un{}.sun_path); };
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/' && fits(runtime) &&
                                                            IsPrivateFolder(runtime))
    return runtime + std::string(name);
  // A private folder in the shared /tmp only where the user's own is too
  // long to name a socket in: another user may take that name first, but
  // cannot make a channel inside it.
  const std::string cache = CacheFolder();
  for (const std::string& folder :
       {cache.empty() ? std::string() : cache + "/VornFE", "/tmp/vornfe-" + std::to_string(geteuid())}) {
    // The length is tested first, so no folder is made that could not hold the socket's name.
    if (!folder.empty() && fits(folder) && MakePrivateFolder(folder)) return folder + name;
  }
  return {};
}

std::unique_ptr<ChannelServer> ListenOnChannel(const std::string& name) {
  sockaddr_un address;
  if (!Address(name, &address)) return nullptr;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return nullptr;
  // From here the server owns both descriptor and name, so each early return below closes the one
  // and unlinks the other.
  auto server = std::make_unique<PosixChannelServer>(fd, name);
  // bind fails on a name that exists, even if no process listens on it any more.
  unlink(name.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return nullptr;
  // Done before listen: until then connections are refused, so no client gets in under the wider
  // mode that the umask may have left.
  chmod(name.c_str(), S_IRUSR | S_IWUSR);
  if (listen(fd, 8) != 0) return nullptr;
  return server;
}

ChannelAsk AskChannel(const std::string& name, std::string_view line, int timeoutMs, std::string* answer) {
  answer->clear();
  // One deadline spans connecting, sending and reading, so a slow step leaves less time for the
  // next.
  Deadline deadline(timeoutMs);
  sockaddr_un address;
  if (!Address(name, &address)) return ChannelAsk::NobodyListens;
  Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return ChannelAsk::NobodyListens;
  for (;;) {
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    if (errno == EINTR) continue;
    // A full backlog: the server is there, busy with others.
    if (errno == EAGAIN && deadline.Remaining() > 0) {
      usleep(5000);
      continue;
    }
    // A backlog still full at the deadline means a server exists, hence NoAnswer. Other errors,
    // such as a missing name or a socket file nobody listens on, mean NobodyListens.
    return errno == EAGAIN ? ChannelAsk::NoAnswer : ChannelAsk::NobodyListens;
  }
  // Whoever serves the name is asked nothing and believed in nothing unless
  // it runs as this user.
  if (!SameUser(fd.get())) return ChannelAsk::NotThisUser;
  if (!WriteAll(fd.get(), line, deadline)) return ChannelAsk::NoAnswer;
  return ReadLine(fd.get(), deadline, answer) ? ChannelAsk::Answered : ChannelAsk::NoAnswer;
}

}  // namespace vorn::platform
