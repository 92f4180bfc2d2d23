// Named pipe side of the local channel. Every read, write and connection is
// overlapped so that each can end at its deadline.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <sddl.h>

#include <algorithm>

#include "common/platform/channel_io.h"

namespace vorn::platform {
namespace {

class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h_) CloseHandle(h_);
  }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

std::wstring PipePath(const std::string& name) {
  std::wstring path = L"\\\\.\\pipe\\";
  for (unsigned char c : name) path += static_cast<wchar_t>(c);  // the names are ASCII
  return path;
}

// One overlapped read or write on `h`, waited for until the deadline; the
// bytes moved, or -1 (cancelled at the deadline, or the pipe broke).
long long Transfer(HANDLE h, bool write, void* data, DWORD size, const Deadline& deadline) {
  Handle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done.get()) return -1;
  OVERLAPPED o{};
  o.hEvent = done.get();
  DWORD moved = 0;
  BOOL ok = write ? WriteFile(h, data, size, nullptr, &o) : ReadFile(h, data, size, nullptr, &o);
  if (!ok && GetLastError() != ERROR_IO_PENDING) return -1;
  if (!ok && WaitForSingleObject(done.get(), static_cast<DWORD>(deadline.Remaining())) != WAIT_OBJECT_0) {
    CancelIo(h);
    GetOverlappedResult(h, &o, &moved, TRUE);  // the cancelled operation must end before `o` goes
    return -1;
  }
  if (!GetOverlappedResult(h, &o, &moved, TRUE)) return -1;
  return moved;
}

bool ReadLine(HANDLE h, const Deadline& deadline, std::string* line) {
  line->clear();
  char buffer[512];
  for (;;) {
    long long n = Transfer(h, false, buffer, sizeof buffer, deadline);
    if (n <= 0) return false;
    line->append(buffer, static_cast<std::size_t>(n));
    if (Gathered g = CutAtLineEnd(line); g != Gathered::More) return g == Gathered::Line;
  }
}

bool WriteAll(HANDLE h, std::string_view text, const Deadline& deadline) {
  while (!text.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 65536));
    long long n = Transfer(h, true, const_cast<char*>(text.data()), chunk, deadline);
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

class Win32ChannelServer;

// The one pipe instance, lent to the client connected to it; given back
// (disconnected, ready for the next) when the client goes. Never outlives
// its server.
class Win32ChannelClient : public ChannelClient {
 public:
  Win32ChannelClient(Win32ChannelServer* server, HANDLE pipe)
      : server_(server), pipe_(pipe), readable_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Win32ChannelClient() override;

  std::intptr_t WaitHandle() const override { return reinterpret_cast<std::intptr_t>(readable_.get()); }

  Gathered ReadSome() override {
    if (waiting_) {
      if (WaitForSingleObject(readable_.get(), 0) != WAIT_OBJECT_0) return Gathered::More;
      DWORD ignored = 0;
      GetOverlappedResult(pipe_, &wait_, &ignored, FALSE);
      waiting_ = false;
    }
    for (;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(pipe_, nullptr, 0, nullptr, &available, nullptr)) return Gathered::Refused;
      if (available == 0) break;
      char buffer[512];
      long long n = Transfer(pipe_, false, buffer, std::min<DWORD>(available, sizeof buffer), Deadline(100));
      if (n <= 0) return Gathered::Refused;
      line_.append(buffer, static_cast<std::size_t>(n));
      if (Gathered g = CutAtLineEnd(&line_); g != Gathered::More) return g;
    }
    // A read of no bytes ends once bytes have arrived: that is the signal.
    if (!readable_.get()) return Gathered::Refused;
    ResetEvent(readable_.get());
    wait_ = OVERLAPPED{};
    wait_.hEvent = readable_.get();
    char none[1];
    if (ReadFile(pipe_, none, 0, nullptr, &wait_) || GetLastError() == ERROR_IO_PENDING) {
      waiting_ = true;
      return Gathered::More;
    }
    return Gathered::Refused;
  }

  const std::string& Line() const override { return line_; }

  bool Answer(std::string_view reply, int timeoutMs) override {
    const Deadline replying(timeoutMs);
    if (!WriteAll(pipe_, reply, replying)) return false;
    // Disconnecting drops what the client has not read yet: wait for it to
    // close its end, which it does once it has the line.
    char rest[64];
    while (Transfer(pipe_, false, rest, sizeof rest, replying) > 0) {
    }
    return true;
  }

 private:
  Win32ChannelServer* server_;
  HANDLE pipe_;
  Handle readable_;
  OVERLAPPED wait_{};
  bool waiting_ = false;
  std::string line_;
};

class Win32ChannelServer : public ChannelServer {
 public:
  Win32ChannelServer(HANDLE pipe, HANDLE connected) : pipe_(pipe), connected_(connected) { Arm(); }
  ~Win32ChannelServer() override {
    CancelIo(pipe_.get());
    DWORD ignored = 0;
    GetOverlappedResult(pipe_.get(), &connect_, &ignored, TRUE);
  }

  std::intptr_t WaitHandle() const override { return reinterpret_cast<std::intptr_t>(connected_.get()); }

  bool WaitForClient(int timeoutMs) override {
    return WaitForSingleObject(connected_.get(), static_cast<DWORD>(Deadline(timeoutMs).Remaining())) == WAIT_OBJECT_0;
  }

  bool ServeOne(const std::function<std::string(std::string_view)>& answer, int timeoutMs) override {
    if (lent_) return false;
    if (WaitForSingleObject(connected_.get(), 0) != WAIT_OBJECT_0) return false;
    Deadline deadline(timeoutMs);
    DWORD ignored = 0;
    bool served = pending_ ? GetOverlappedResult(pipe_.get(), &connect_, &ignored, FALSE) != FALSE : true;
    std::string line;
    if (served) served = ReadLine(pipe_.get(), deadline, &line);
    if (served) {
      const std::string reply = answer(line);
      const Deadline replying(timeoutMs);  // the answer may have taken a while
      served = WriteAll(pipe_.get(), reply, replying);
      // Disconnecting drops what the client has not read yet: wait for it to
      // close its end, which it does once it has the line.
      char rest[64];
      while (served && Transfer(pipe_.get(), false, rest, sizeof rest, replying) > 0) {
      }
    }
    DisconnectNamedPipe(pipe_.get());
    Arm();
    return served;
  }

  std::unique_ptr<ChannelClient> Accept() override {
    if (lent_ || WaitForSingleObject(connected_.get(), 0) != WAIT_OBJECT_0) return nullptr;
    DWORD ignored = 0;
    if (pending_ && !GetOverlappedResult(pipe_.get(), &connect_, &ignored, FALSE)) {
      Arm();
      return nullptr;
    }
    // The pipe's security lets no other user connect.
    lent_ = true;
    ResetEvent(connected_.get());  // quiet until it is given back and armed again
    return std::make_unique<Win32ChannelClient>(this, pipe_.get());
  }

  void GiveBack() {
    DisconnectNamedPipe(pipe_.get());
    lent_ = false;
    Arm();
  }

 private:
  // Lets the next client connect; the event is signalled once one has.
  void Arm() {
    ResetEvent(connected_.get());
    connect_ = OVERLAPPED{};
    connect_.hEvent = connected_.get();
    pending_ = false;
    if (ConnectNamedPipe(pipe_.get(), &connect_)) {
      SetEvent(connected_.get());
      return;
    }
    DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) pending_ = true;
    else if (error == ERROR_PIPE_CONNECTED) SetEvent(connected_.get());
  }

  Handle pipe_;
  Handle connected_;
  OVERLAPPED connect_{};
  bool pending_ = false;
  bool lent_ = false;  // a client holds the one instance: the next waits for it
};

Win32ChannelClient::~Win32ChannelClient() {
  if (waiting_) {
    CancelIo(pipe_);
    DWORD ignored = 0;
    GetOverlappedResult(pipe_, &wait_, &ignored, TRUE);  // the cancelled read must end before `wait_` goes
  }
  server_->GiveBack();
}

// The TOKEN_USER of a process (its user's SID); empty when it cannot be read.
std::string ProcessUser(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  Handle owned(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  return buffer;
}

PSID UserSid(std::string& tokenUser) { return reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid; }

// Whether the process serving `pipe` runs as this process's user.
bool ServedByThisUser(HANDLE pipe) {
  ULONG serverId = 0;
  if (!GetNamedPipeServerProcessId(pipe, &serverId)) return false;
  Handle server(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, serverId));
  if (!server.get()) return false;
  std::string theirs = ProcessUser(server.get());
  std::string mine = ProcessUser(GetCurrentProcess());
  return !theirs.empty() && !mine.empty() && EqualSid(UserSid(theirs), UserSid(mine));
}

// Full access for the user running this process, nobody else.
PSECURITY_DESCRIPTOR UserOnlyDescriptor() {
  std::string user = ProcessUser(GetCurrentProcess());
  if (user.empty()) return nullptr;
  wchar_t* sid = nullptr;
  if (!ConvertSidToStringSidW(UserSid(user), &sid)) return nullptr;
  std::wstring sddl = std::wstring(L"D:P(A;;GA;;;") + sid + L")";
  LocalFree(sid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return nullptr;
  return descriptor;
}

}  // namespace

std::unique_ptr<ChannelServer> ListenOnChannel(const std::string& name) {
  PSECURITY_DESCRIPTOR descriptor = UserOnlyDescriptor();
  if (!descriptor) return nullptr;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  // The first instance only: a pipe of that name someone else made first is
  // not ours to answer through.
  HANDLE pipe = CreateNamedPipeW(PipePath(name).c_str(),
                                 PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                 kChannelLineLimit, kChannelLineLimit, 0, &attributes);
  LocalFree(descriptor);
  if (pipe == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE connected = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!connected) {
    CloseHandle(pipe);
    return nullptr;
  }
  return std::make_unique<Win32ChannelServer>(pipe, connected);
}

ChannelAsk AskChannel(const std::string& name, std::string_view line, int timeoutMs, std::string* answer) {
  answer->clear();
  Deadline deadline(timeoutMs);
  const std::wstring path = PipePath(name);
  HANDLE pipe;
  for (;;) {
    // The server may only identify this user, never act as it.
    pipe = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) break;
    // Busy serving another client: the server is there.
    if (GetLastError() != ERROR_PIPE_BUSY) return ChannelAsk::NobodyListens;
    if (deadline.Remaining() == 0) return ChannelAsk::NoAnswer;
    WaitNamedPipeW(path.c_str(), static_cast<DWORD>(deadline.Remaining()));
  }
  Handle owned(pipe);
  // A pipe of that name that another user made first is asked nothing.
  if (!ServedByThisUser(pipe)) return ChannelAsk::NotThisUser;
  if (!WriteAll(pipe, line, deadline)) return ChannelAsk::NoAnswer;
  return ReadLine(pipe, deadline, answer) ? ChannelAsk::Answered : ChannelAsk::NoAnswer;
}

}  // namespace vorn::platform
