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
};

// Full access for the user running this process, nobody else.
PSECURITY_DESCRIPTOR UserOnlyDescriptor() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  Handle owned(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return nullptr;
  wchar_t* sid = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) return nullptr;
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
    pipe = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                       nullptr);
    if (pipe != INVALID_HANDLE_VALUE) break;
    // Busy serving another client: the server is there.
    if (GetLastError() != ERROR_PIPE_BUSY) return ChannelAsk::NobodyListens;
    if (deadline.Remaining() == 0) return ChannelAsk::NoAnswer;
    WaitNamedPipeW(path.c_str(), static_cast<DWORD>(deadline.Remaining()));
  }
  Handle owned(pipe);
  if (!WriteAll(pipe, line, deadline)) return ChannelAsk::NoAnswer;
  return ReadLine(pipe, deadline, answer) ? ChannelAsk::Answered : ChannelAsk::NoAnswer;
}

}  // namespace vorn::platform
