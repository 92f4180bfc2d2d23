// vornfe.com: the launcher's command line in a Windows console. cmd and
// PowerShell run "vornfe" as vornfe.com when it lies beside vornfe.exe
// (.COM comes before .EXE in PATHEXT); this console program starts
// vornfe.exe with the same command line, shows what it prints, waits for it
// and returns its exit status. When vornfe.exe opens its window instead, it
// says so and the console returns to its prompt at once.
//
// vornfe.exe is a GUI program: a console handle given to it cannot be
// written to reliably, so what it prints comes through pipes and is written
// to the console here as UTF-16, which shows every character whatever the
// console's code page. A redirected output (a file, a pipe) is handed to
// vornfe.exe as it is and receives its UTF-8 unchanged.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "common/platform/console_relay.h"

namespace {

using namespace vorn::console;

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

std::wstring Widen(const std::string& text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), n);
  return wide;
}

// Writes UTF-8 text to a console, or its bytes where the handle is none.
void Write(HANDLE to, const std::string& text) {
  if (text.empty()) return;
  if (IsConsole(to)) {
    const std::wstring wide = Widen(text);
    DWORD written = 0;
    WriteConsoleW(to, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    DWORD written = 0;
    WriteFile(to, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

std::string SystemText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.')) text.pop_back();
  if (text.empty()) return "system error " + std::to_string(code);
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// One standard stream of vornfe.exe: a pipe read here when this program's
// own stream is a console, else this program's handle itself.
struct Stream {
  HANDLE target = nullptr;      // where the text goes: this program's handle
  HANDLE read = nullptr;        // the pipe's end read here; null without a pipe
  HANDLE childEnd = nullptr;    // what vornfe.exe gets, inheritable
  std::string pending;          // the start of a character whose rest is still in the pipe

  bool Open(DWORD which) {
    target = GetStdHandle(which);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (IsConsole(target)) {
      if (!CreatePipe(&read, &childEnd, &inherit, 1 << 16)) return false;
      SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
      return true;
    }
    if (target && target != INVALID_HANDLE_VALUE &&
        DuplicateHandle(GetCurrentProcess(), target, GetCurrentProcess(), &childEnd, 0, TRUE, DUPLICATE_SAME_ACCESS))
      return true;
    // No stream at all (a program started without one): vornfe.exe writes to NUL.
    childEnd = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    return childEnd != INVALID_HANDLE_VALUE;
  }

  // Moves what the pipe holds now to the console; true when it moved something.
  bool Relay() {
    if (!read) return false;
    DWORD available = 0;
    if (!PeekNamedPipe(read, nullptr, 0, nullptr, &available, nullptr) || available == 0) return false;
    std::string bytes(std::min<DWORD>(available, 1 << 16), '\0');
    DWORD got = 0;
    if (!ReadFile(read, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) || got == 0) return false;
    pending.append(bytes.data(), got);
    const std::size_t whole = WholeUtf8Prefix(pending);
    Write(target, pending.substr(0, whole));
    pending.erase(0, whole);
    return true;
  }

  void Finish() {
    while (Relay()) {
    }
    Write(target, pending);
    pending.clear();
  }
};

}  // namespace

int main() {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  const std::wstring program = WindowProgramBeside(OwnPath());
  std::wstring line = L"\"" + program + L"\"";
  if (const std::wstring_view arguments = ArgumentsOf(GetCommandLineW()); !arguments.empty())
    line += L" " + std::wstring(arguments);

  // Named after this process, so no other run's event is set by mistake.
  const std::wstring eventName =
      L"Local\\VornFE-console-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
  const HANDLE windowOpens = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  if (windowOpens) SetEnvironmentVariableW(Widen(kWindowEventVariable).c_str(), eventName.c_str());

  Stream out, err;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE input = nullptr;
  const HANDLE ownInput = GetStdHandle(STD_INPUT_HANDLE);
  // vornfe.exe reads nothing; a file or pipe is passed on, a console is not.
  if (ownInput && ownInput != INVALID_HANDLE_VALUE && !IsConsole(ownInput))
    DuplicateHandle(GetCurrentProcess(), ownInput, GetCurrentProcess(), &input, 0, TRUE, DUPLICATE_SAME_ACCESS);
  if (!input) input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  if (!out.Open(STD_OUTPUT_HANDLE) || !err.Open(STD_ERROR_HANDLE) || input == INVALID_HANDLE_VALUE) {
    Write(error, "vornfe: no pipe for vornfe.exe's output: " + SystemText(GetLastError()) + "\n");
    return 1;
  }

  // Only these three handles are inherited: no other handle of this program
  // stays open in vornfe.exe and the programs it starts.
  std::vector<HANDLE> inherited{input, out.childEnd, err.childEnd};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> storage(size);
  auto attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  const bool limited = InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
                       UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                                 inherited.size() * sizeof(HANDLE), nullptr, nullptr);
  STARTUPINFOEXW start{};
  start.StartupInfo.cb = sizeof start;
  start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  start.StartupInfo.hStdInput = input;
  start.StartupInfo.hStdOutput = out.childEnd;
  start.StartupInfo.hStdError = err.childEnd;
  start.lpAttributeList = limited ? attributes : nullptr;
  PROCESS_INFORMATION started{};
  const BOOL created = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      limited ? EXTENDED_STARTUPINFO_PRESENT : 0, nullptr, nullptr,
                                      &start.StartupInfo, &started);
  const DWORD createError = GetLastError();
  if (limited) DeleteProcThreadAttributeList(attributes);
  // Our copies of vornfe.exe's ends: a pipe then ends when vornfe.exe's does.
  CloseHandle(input);
  CloseHandle(out.childEnd);
  CloseHandle(err.childEnd);
  if (!created) {
    const int size8 = WideCharToMultiByte(CP_UTF8, 0, program.data(), static_cast<int>(program.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string name(static_cast<std::size_t>(size8 > 0 ? size8 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, program.data(), static_cast<int>(program.size()), name.data(), size8, nullptr,
                        nullptr);
    Write(error, "vornfe: " + name + " could not be started: " + SystemText(createError) + "\n");
    return 1;
  }
  CloseHandle(started.hThread);

  // Polled rather than read in threads: a program vornfe.exe starts could
  // keep a pipe open long after vornfe.exe itself has ended.
  const HANDLE waits[] = {started.hProcess, windowOpens};
  const DWORD count = windowOpens ? 2 : 1;
  for (;;) {
    bool moved = out.Relay();
    moved = err.Relay() || moved;
    const DWORD woke = WaitForMultipleObjects(count, waits, FALSE, moved ? 0 : 20);
    if (woke == WAIT_OBJECT_0 || woke == WAIT_OBJECT_0 + 1 || woke == WAIT_FAILED) break;
  }
  out.Finish();
  err.Finish();
  DWORD status = 0;
  // The window is up: vornfe.exe runs on by itself.
  if (WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0 && !GetExitCodeProcess(started.hProcess, &status))
    status = 1;
  return static_cast<int>(status);
}
