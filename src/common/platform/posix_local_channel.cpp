// Unix socket side of the local channel.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/platform/channel_io.h"

namespace vorn::platform {
namespace {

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
  if (name.empty() || name.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, name.data(), name.size());
  return true;
}

// Waits for `events` on a non-blocking socket; false at the deadline.
bool WaitFor(int fd, short events, const Deadline& deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = poll(&p, 1, deadline.Remaining());
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// Reads up to and with the first '\n'; false on end, error, an overlong
// line or the deadline.
bool ReadLine(int fd, const Deadline& deadline, std::string* line) {
  line->clear();
  char buffer[512];
  for (;;) {
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      line->append(buffer, static_cast<std::size_t>(n));
      if (Gathered g = CutAtLineEnd(line); g != Gathered::More) return g == Gathered::Line;
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(fd, POLLIN, deadline)) return false;
  }
}

bool WriteAll(int fd, std::string_view text, const Deadline& deadline) {
  while (!text.empty()) {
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

class PosixChannelServer : public ChannelServer {
 public:
  PosixChannelServer(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~PosixChannelServer() override { unlink(name_.c_str()); }

  std::intptr_t WaitHandle() const override { return fd_.get(); }

  bool WaitForClient(int timeoutMs) override { return WaitFor(fd_.get(), POLLIN, Deadline(timeoutMs)); }

  bool ServeOne(const std::function<std::string(std::string_view)>& answer, int timeoutMs) override {
    Deadline deadline(timeoutMs);
    Fd client(accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (client.get() < 0) return false;
    // The socket file is the owner's alone, but it exists a moment before
    // its mode is set: the peer's own identity decides.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(client.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) return false;
    std::string line;
    if (!ReadLine(client.get(), deadline, &line)) return false;
    const std::string reply = answer(line);
    return WriteAll(client.get(), reply, Deadline(timeoutMs));  // the answer may have taken a while
  }

 private:
  Fd fd_;
  std::string name_;
};

}  // namespace

std::unique_ptr<ChannelServer> ListenOnChannel(const std::string& name) {
  sockaddr_un address;
  if (!Address(name, &address)) return nullptr;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return nullptr;
  auto server = std::make_unique<PosixChannelServer>(fd, name);
  unlink(name.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return nullptr;
  chmod(name.c_str(), S_IRUSR | S_IWUSR);
  if (listen(fd, 8) != 0) return nullptr;
  return server;
}

ChannelAsk AskChannel(const std::string& name, std::string_view line, int timeoutMs, std::string* answer) {
  answer->clear();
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
    return errno == EAGAIN ? ChannelAsk::NoAnswer : ChannelAsk::NobodyListens;
  }
  if (!WriteAll(fd.get(), line, deadline)) return ChannelAsk::NoAnswer;
  return ReadLine(fd.get(), deadline, answer) ? ChannelAsk::Answered : ChannelAsk::NoAnswer;
}

}  // namespace vorn::platform
