// Windows implementation of the platform layer.
//
// Core text is UTF-8. Every call here uses the wide (W) functions with an
// explicit UTF-8 <-> UTF-16 conversion: the ANSI (A) functions would pass
// each path through the ANSI code page, which cannot hold every file name
// and maps some characters to look-alikes ("best fit"), so a name could
// reach a different file. The ANSI code page is used only where the files
// themselves are single-byte text (ToCodePage / FromCodePage).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#ifndef ERROR_DISK_QUOTA_EXCEEDED  // winerror.h of some MinGW releases lacks it
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include <shellapi.h>

#include "common/platform/command_line.h"
#include "common/platform/console_codepage.h"
#include "common/platform/console_relay.h"
#include "common/platform/file_faults.h"
#include "common/platform/platform.h"
#include "common/platform/start_failure.h"

namespace vorn::platform {
namespace {

std::wstring Widen(std::string_view text, UINT codePage = CP_UTF8) {
  if (text.empty() || text.size() > INT_MAX) return {};
  int length = static_cast<int>(text.size());
  int n = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), n);
  return wide;
}

std::string Narrow(std::wstring_view wide, UINT codePage = CP_UTF8) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  int length = static_cast<int>(wide.size());
  // A character the single-byte code page lacks becomes '?', never a
  // look-alike: best fit would turn a full-width quote into '"' inside the
  // batch line. UTF-8 (also possible as the ANSI code page) takes neither
  // flag nor default character.
  bool utf8 = codePage == CP_UTF8;
  DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* fallback = utf8 ? nullptr : "?";
  int n = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, fallback, nullptr);
  if (n <= 0) return {};
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), length, text.data(), n, fallback, nullptr);
  return text;
}

UINT AnsiCodePage() {
  UINT cp = GetACP();
  return cp == 0 ? CP_ACP : cp;
}

std::string ErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
    text.pop_back();
  if (text.empty()) return "system error " + std::to_string(code);
  return Narrow(text);
}

// The date parts only where the national language functions take them.
bool ToSystemTime(const LocalDateTime& t, SYSTEMTIME& st) {
  if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 ||
      t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  st = SYSTEMTIME{};
  st.wYear = static_cast<WORD>(t.year);
  st.wMonth = static_cast<WORD>(t.month);
  st.wDay = static_cast<WORD>(t.day);
  st.wHour = static_cast<WORD>(t.hour);
  st.wMinute = static_cast<WORD>(t.minute);
  st.wSecond = static_cast<WORD>(t.second);
  return true;
}

// Asks for the length first, then for the text (both functions count the
// terminating zero).
template <typename Format>
std::string FormattedText(Format format) {
  int n = format(nullptr, 0);
  if (n <= 0) return {};
  std::wstring text(static_cast<std::size_t>(n), L'\0');
  n = format(text.data(), n);
  if (n <= 0) return {};
  text.resize(static_cast<std::size_t>(n - 1));
  return Narrow(text);
}

bool IsExistingFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// One argument as the C runtime's command-line parser gives it back: quoted
// when it holds a blank or a quote, with the backslashes before a quote (and
// before the closing quote) doubled.
std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') {
      ++i;
      ++backslashes;
    }
    if (i == arg.size()) {
      out.append(backslashes * 2, L'\\');
      break;
    }
    if (arg[i] == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    out += arg[i];
  }
  out += L'"';
  return out;
}

std::wstring JoinArguments(const std::vector<std::string>& arguments) {
  std::wstring line;
  for (const auto& a : arguments) {
    if (!line.empty()) line += L' ';
    line += QuoteArgument(Widen(a));
  }
  return line;
}

std::wstring WithoutTrailingSeparators(std::wstring path) {
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  while (path.size() > 1 && path.back() == L'\\') path.pop_back();
  return path;
}

std::wstring SystemFolder() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"C:\\Windows\\System32";
  return std::wstring(buffer, n);
}

// Owns a kernel handle; closing it never stops the process it may name.
class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h) {}
  ~Handle() { reset(nullptr); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE h) {
    if (valid()) CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_;
};

bool Fail(std::string* reason, const std::string& why) {
  if (reason) *reason = why;
  return false;
}

// A started process's handle and id; the handle is waited on for its end.
struct Started {
  HANDLE process = nullptr;
  DWORD id = 0;
};

class Win32ProgramEnd final : public ProgramEnd {
 public:
  // `batchProgram`: the program a batch file was to start, when the process
  // is that batch file's shell.
  Win32ProgramEnd(HANDLE process, std::string batchProgram)
      : process_(process), batchProgram_(std::move(batchProgram)) {}
  bool WaitFor(int ms) override {
    return WaitForSingleObject(process_.get(), ms > 0 ? static_cast<DWORD>(ms) : 0) == WAIT_OBJECT_0;
  }
  // Windows loads Windows programs itself; what cmd could not start, or what
  // the loader ended, is told by the shell's status.
  std::optional<std::string> LoaderFailure() override {
    if (batchProgram_.empty() || !WaitFor(0)) return std::nullopt;
    DWORD status = 0;
    if (!GetExitCodeProcess(process_.get(), &status)) return std::nullopt;
    return BatchStartFailure(status, batchProgram_);
  }

 private:
  Handle process_;
  std::string batchProgram_;
};

// The batch file runs in a console of its own, minimised without taking the
// focus. cmd.exe is named by its full path so no file of that name in the
// launcher's folder runs instead; /d skips AutoRun commands that could change
// the folder before the batch file writes its output there. A batch file in
// the working folder is named as ".\name": cmd expands % even inside quotes,
// so the folder's own characters stay off the command line.
bool StartBatch(const ProgramStart& start, std::string* reason, Started& started) {
  std::wstring batch = Widen(start.batchFile);
  if (!IsExistingFile(batch)) return Fail(reason, "ERROR: the batch file " + start.batchFile + " was not found");
  std::wstring folder = Widen(start.workingFolder);
  std::wstring name = batch;
  std::size_t cut = batch.find_last_of(L"\\/");
  if (!folder.empty() && cut != std::wstring::npos) {
    std::wstring batchFolder = WithoutTrailingSeparators(batch.substr(0, cut + 1));
    std::wstring workFolder = WithoutTrailingSeparators(folder);
    if (CompareStringOrdinal(batchFolder.c_str(), -1, workFolder.c_str(), -1, TRUE) == CSTR_EQUAL)
      name = L".\\" + batch.substr(cut + 1);
  }
  std::wstring cmd = SystemFolder() + L"\\cmd.exe";
  std::wstring line = L"\"" + cmd + L"\" /d /s /c \"\"" + name + L"\"\"";

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWMINNOACTIVE;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(cmd.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi))
    return Fail(reason, "ERROR: " + start.batchFile + " could not be started: " + ErrorText(GetLastError()));
  Handle thread(pi.hThread);
  started = {pi.hProcess, pi.dwProcessId};
  return true;
}

// The direct start, used when no batch file could be written: the program
// itself in a normal window (a console of its own for a console program, as
// the shell's "open" gives it). CreateProcessW rather than the shell: the
// shell expands %NAME% inside the program's path (measured under Wine: a
// folder "emu %PATH% x" is "not found"). With an output file, that file
// becomes the program's standard output and its input reads from NUL.
bool StartDirect(const ProgramStart& start, std::string* reason, Started& started) {
  std::wstring program = Widen(start.program);
  std::wstring line = QuoteArgument(program);
  if (!start.arguments.empty()) line += L" " + JoinArguments(start.arguments);
  std::wstring folder = Widen(start.workingFolder);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  bool redirect = !start.outputFile.empty();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle out, in;
  if (redirect) {
    // Appending writes after the end of the file whatever others wrote.
    DWORD access = start.appendOutput ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE;
    out.reset(CreateFileW(Widen(start.outputFile).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          &inherit, start.appendOutput ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr));
    if (!out.valid())
      return Fail(reason, "ERROR: " + start.outputFile + " could not be written: " + ErrorText(GetLastError()));
    in.reset(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    si.dwFlags |= STARTF_USESTDHANDLES;
    si.hStdInput = in.valid() ? in.get() : nullptr;
    si.hStdOutput = out.get();
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  // Inheritance is limited to the two handles made here: any other handle
  // of the launcher that happens to be inheritable stays with the launcher.
  std::vector<HANDLE> inherited;
  if (in.valid()) inherited.push_back(in.get());
  if (out.valid()) inherited.push_back(out.get());
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> storage(size);
  auto attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  bool limited = !inherited.empty() && InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
                 UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                           inherited.size() * sizeof(HANDLE), nullptr, nullptr);
  STARTUPINFOEXW six{};
  six.StartupInfo = si;
  six.StartupInfo.cb = sizeof six;
  six.lpAttributeList = limited ? attributes : nullptr;
  PROCESS_INFORMATION pi{};
  bool created = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, limited ? TRUE : FALSE,
                                CREATE_NEW_CONSOLE | (limited ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr,
                                folder.empty() ? nullptr : folder.c_str(), &six.StartupInfo, &pi);
  DWORD error = GetLastError();
  if (limited) DeleteProcThreadAttributeList(attributes);
  if (!created) return Fail(reason, "ERROR: " + start.program + " could not be started: " + ErrorText(error));
  Handle thread(pi.hThread);
  started = {pi.hProcess, pi.dwProcessId};
  return true;
}


// FILETIME counts 100-nanosecond steps from 1601-01-01 (UTC).
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t kFileTimeStepsPerSecond = 10000000;

std::time_t FromFileTime(const FILETIME& ft) {
  std::uint64_t steps = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return static_cast<std::time_t>(static_cast<std::int64_t>(steps / kFileTimeStepsPerSecond) - kSecondsFrom1601To1970);
}

bool ToFileTime(std::time_t t, FILETIME& ft) {
  std::int64_t seconds = static_cast<std::int64_t>(t);
  if (seconds < -kSecondsFrom1601To1970 || seconds > INT64_MAX / kFileTimeStepsPerSecond - kSecondsFrom1601To1970)
    return false;
  std::uint64_t steps = static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * kFileTimeStepsPerSecond;
  ft.dwLowDateTime = static_cast<DWORD>(steps);
  ft.dwHighDateTime = static_cast<DWORD>(steps >> 32);
  return true;
}

// Writes all of `bytes` at the file pointer. An injected fault writes the
// first half of what it was given before it fails, as a disk that fills part
// way does.
bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    if (int injected = TakeFileFault(FileCall::Write)) {
      DWORD written = 0;
      if (bytes.size() > 1)
        WriteFile(file, bytes.data(), static_cast<DWORD>(std::min<std::size_t>(bytes.size() / 2, 1u << 30)), &written,
                  nullptr);
      SetLastError(static_cast<DWORD>(injected));
      return false;
    }
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool StampAndFlush(HANDLE file, const NewContents& contents) {
  if (contents.modified) {
    FILETIME ft;
    if (!ToFileTime(*contents.modified, ft)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    if (!SetFileTime(file, nullptr, nullptr, &ft)) return false;
  }
  return FlushFileBuffers(file) != 0;
}

bool SeekTo(HANDLE file, std::int64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = offset;
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
}

// The file ends at `length`: cut there, or lengthened with its clusters
// allocated.
bool SetLength(HANDLE file, std::int64_t length) { return SeekTo(file, length) && SetEndOfFile(file); }

template <typename Outcome>
Outcome FailWith(FileError* error, DWORD code, Outcome outcome) {
  if (error) *error = FileErrorOf(static_cast<int>(code));
  return outcome;
}

}  // namespace

char Separator() { return '\\'; }
bool CaseSensitiveFileSystem() { return false; }

std::string ShortPath(const std::string& path) {
  if (path.empty()) return path;
  wchar_t buffer[255] = {};
  DWORD n = GetShortPathNameW(Widen(path).c_str(), buffer, 255);
  // 0: no such path or the call failed; 255 or more: the short form does
  // not fit and the buffer holds nothing usable.
  if (n == 0 || n >= 255) return path;
  return Narrow(std::wstring_view(buffer, n));
}

std::string ToCodePage(std::string_view utf8) { return Narrow(Widen(utf8), AnsiCodePage()); }

std::string FromCodePage(std::string_view bytes) { return Narrow(Widen(bytes, AnsiCodePage())); }

std::string ToConsoleCodePage(std::string_view utf8) { return Narrow(Widen(utf8), GetOEMCP()); }

std::string FromConsoleCodePage(std::string_view bytes) { return Narrow(Widen(bytes, GetOEMCP())); }

// The C runtime's localtime_s refuses moments before 1970; the system's own
// conversion covers every file time from 1601 on.
std::optional<LocalDateTime> ToLocalTime(std::time_t t) {
  FILETIME ft;
  SYSTEMTIME utc, local;
  if (!ToFileTime(t, ft) || !FileTimeToSystemTime(&ft, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return std::nullopt;
  return LocalDateTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

// The user's short date and long time formats, as the system's general date
// shows them.
std::string FormatShortDate(const LocalDateTime& t) {
  SYSTEMTIME st;
  std::string text;
  if (ToSystemTime(t, st))
    text = FormattedText([&](wchar_t* buf, int size) {
      return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, size);
    });
  return text.empty() ? MonthDayYearText(t) : text;
}

std::string FormatLongTime(const LocalDateTime& t) {
  // Only the time is formatted; a fixed valid date keeps the call from
  // refusing a time of a date outside the system's range.
  LocalDateTime timeOnly{2000, 1, 1, t.hour, t.minute, t.second};
  SYSTEMTIME st;
  std::string text;
  if (ToSystemTime(timeOnly, st))
    text = FormattedText(
        [&](wchar_t* buf, int size) { return GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, buf, size); });
  return text.empty() ? TwelveHourTimeText(t) : text;
}

bool IsReadOnlyFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::optional<std::time_t> FileModifiedTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return FromFileTime(data.ftLastWriteTime);
}

bool SetFileModifiedTime(const std::string& path, std::time_t t) {
  FILETIME ft;
  if (!ToFileTime(t, ft)) return false;
  Handle file(CreateFileW(Widen(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file.valid() && SetFileTime(file.get(), nullptr, nullptr, &ft);
}

FileError FileErrorOf(int code) {
  switch (static_cast<DWORD>(code)) {
    case ERROR_SUCCESS:
      return {FileProblem::None, 0};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_QUOTA_EXCEEDED:
      return {FileProblem::NoSpace, code};
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return {FileProblem::Denied, code};
    case ERROR_WRITE_PROTECT:
      return {FileProblem::ReadOnly, code};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      return {FileProblem::NoFolder, code};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return {FileProblem::InUse, code};
    default:
      return {FileProblem::Other, code};
  }
}

std::string SystemErrorText(int code) { return ErrorText(static_cast<DWORD>(code)); }

ReplaceOutcome ReplaceThroughTemporary(const std::string& target, const std::string& temporary,
                                       const NewContents& contents, FileError* error) {
  std::wstring tmp = Widen(temporary);
  {
    // No sharing: the clean-up of another save cannot delete it while it is open.
    const int injected = TakeFileFault(FileCall::Create);
    Handle file(injected ? INVALID_HANDLE_VALUE
                         : CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      DWORD code = injected ? static_cast<DWORD>(injected) : GetLastError();
      return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? ReplaceOutcome::NameTaken
                                                                      : FailWith(error, code, ReplaceOutcome::NotCreated);
    }
    if (!WriteAll(file.get(), contents.bytes) || !StampAndFlush(file.get(), contents)) {
      DWORD code = GetLastError();
      file.reset(nullptr);
      DeleteFileW(tmp.c_str());
      return FailWith(error, code, ReplaceOutcome::Failed);
    }
  }
  if (!MoveFileExW(tmp.c_str(), Widen(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD code = GetLastError();
    DeleteFileW(tmp.c_str());
    return FailWith(error, code, ReplaceOutcome::Failed);
  }
  return ReplaceOutcome::Replaced;
}

InPlaceOutcome WriteInPlace(const std::string& target, const NewContents& contents, FileError* error) {
  const int injected = TakeFileFault(FileCall::Open);
  Handle file(injected ? INVALID_HANDLE_VALUE
                       : CreateFileW(Widen(target).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return FailWith(error, injected ? static_cast<DWORD>(injected) : GetLastError(), InPlaceOutcome::OldKept);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) return FailWith(error, GetLastError(), InPlaceOutcome::OldKept);
  const std::int64_t oldLength = size.QuadPart;
  const auto newLength = static_cast<std::int64_t>(contents.bytes.size());
  // The old bytes that the new ones cover, to put back when a step fails;
  // what lies past them is never touched before the last step.
  std::string covered(static_cast<std::size_t>(std::min(oldLength, newLength)), '\0');
  for (std::size_t done = 0; done < covered.size();) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(covered.size() - done, 1u << 30)), read = 0;
    const bool ok = ReadFile(file.get(), covered.data() + done, chunk, &read, nullptr) != 0;
    if (!ok || read == 0) return FailWith(error, ok ? ERROR_HANDLE_EOF : GetLastError(), InPlaceOutcome::OldKept);
    done += read;
  }

  // Room for a longer file first: lengthening it allocates its clusters, so
  // a full disk fails here, before the first old byte changes.
  if (newLength > oldLength) {
    const int reserve = TakeFileFault(FileCall::Reserve);
    if (reserve || !SetLength(file.get(), newLength)) {
      DWORD code = reserve ? static_cast<DWORD>(reserve) : GetLastError();
      return FailWith(error, code, SetLength(file.get(), oldLength) ? InPlaceOutcome::OldKept : InPlaceOutcome::Damaged);
    }
  }
  auto putBack = [&](DWORD code) {
    const bool back = SeekTo(file.get(), 0) && WriteAll(file.get(), covered) && SetLength(file.get(), oldLength);
    if (back) FlushFileBuffers(file.get());
    return FailWith(error, code, back ? InPlaceOutcome::OldKept : InPlaceOutcome::Damaged);
  };
  if (!SeekTo(file.get(), 0) || !WriteAll(file.get(), contents.bytes)) return putBack(GetLastError());
  if (!SetLength(file.get(), newLength)) return putBack(GetLastError());
  if (!StampAndFlush(file.get(), contents)) return FailWith(error, GetLastError(), InPlaceOutcome::NewKept);
  return InPlaceOutcome::Written;
}

void RemoveAbandonedTemporary(const std::string& path) { DeleteFileW(Widen(path).c_str()); }

namespace {

// A lock is a plain file on a disk: a link (reparse point) is not followed
// and a device is not taken for one.
bool PlainFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// Opens `path` as a lock file with `share`; INVALID_HANDLE_VALUE with `state` set when it is no lock.
HANDLE OpenLockFile(const std::string& path, DWORD share, InstanceLock* state) {
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *state = GetLastError() == ERROR_SHARING_VIOLATION ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
    return INVALID_HANDLE_VALUE;
  }
  if (!PlainFile(file)) {
    CloseHandle(file);
    *state = InstanceLock::NotAFile;
    return INVALID_HANDLE_VALUE;
  }
  *state = InstanceLock::Held;
  return file;
}

}  // namespace

InstanceLock HoldInstanceLock(const std::string& path) {
  // Opened without sharing: a second open fails until this process ends. The
  // handle is not inheritable and stays open on purpose.
  InstanceLock state = InstanceLock::Unavailable;
  OpenLockFile(path, 0, &state);
  return state;
}

std::string InstanceChannelName(const std::string& lockPath) {
  // Pipes are named in one space for the whole machine: the lock's path
  // (any case, as Windows finds it) and the user make the name.
  std::wstring key = Widen(lockPath);
  CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
  wchar_t user[257] = {};
  DWORD userLength = 257;
  if (GetUserNameW(user, &userLength)) key += std::wstring(L"|") + user;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
  for (wchar_t c : key) hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
  char name[40];
  std::snprintf(name, sizeof name, "vornfe-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

namespace {

class Win32FileLock final : public FileLock {
 public:
  explicit Win32FileLock(HANDLE file) : file_(file) {}
  bool Mark(const std::string& text) override {
    LARGE_INTEGER start{};
    DWORD written = 0;
    return SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN) &&
           WriteFile(file_.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size() && SetEndOfFile(file_.get());
  }

 private:
  Handle file_;
};

}  // namespace

std::unique_ptr<FileLock> TryLockFile(const std::string& path, InstanceLock* state) {
  // Opened for writing and shared for reading only: a second holder's open
  // fails until this handle is closed, while readers still read the mark.
  InstanceLock ignored = InstanceLock::Unavailable;
  HANDLE file = OpenLockFile(path, FILE_SHARE_READ, state ? state : &ignored);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32FileLock>(file);
}

void YieldToInteractiveThreads() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) {
      path.clear();
      break;
    }
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) {  // longer than any path Windows allows
      path.clear();
      break;
    }
    path.resize(path.size() * 2);
  }
  std::wstring folder;
  std::size_t cut = path.find_last_of(L"\\/");
  if (cut != std::wstring::npos) {
    folder = path.substr(0, cut);
  } else {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n > 0) {
      folder.assign(n, L'\0');
      n = GetCurrentDirectoryW(n, folder.data());
      folder.resize(n);
    }
  }
  std::string result = Narrow(folder);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

// ---------------------------------------------------------------------------
// The settings store in the registry, where programs addressed by
// application, section and key have long kept their values: one key a
// section, one REG_SZ value a key. A value's name may hold '/' and '\\' (a
// key's name may not), so a key is used exactly as it stands.

namespace {

class RegistrySettingsStore : public SettingsStore {
 public:
  explicit RegistrySettingsStore(std::wstring root) : root_(std::move(root)) {}

  std::optional<std::string> Get(const std::string& section, const std::string& key) const override {
    std::wstring subkey = root_ + L"\\" + Widen(section);
    std::wstring name = Widen(key);
    DWORD bytes = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
      std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
      bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
      LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr,
                                    value.data(), &bytes);
      if (status == ERROR_MORE_DATA) continue;  // grown meanwhile: ask again with the new size
      if (status != ERROR_SUCCESS) return std::nullopt;
      value.resize(bytes / sizeof(wchar_t));
      while (!value.empty() && value.back() == L'\0') value.pop_back();
      return Narrow(value);
    }
    return std::nullopt;
  }

  bool Set(const std::string& section, const std::string& key, const std::string& value) override {
    std::wstring subkey = root_ + L"\\" + Widen(section);
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS)
      return false;
    std::wstring text = Widen(value);
    LSTATUS status = RegSetValueExW(opened, Widen(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
    return status == ERROR_SUCCESS;
  }

 private:
  std::wstring root_;
};

}  // namespace

std::unique_ptr<SettingsStore> OpenSystemSettingsStore(const std::string& application) {
  return std::make_unique<RegistrySettingsStore>(L"Software\\VB and VBA Program Settings\\" + Widen(application));
}

bool StartProgram(const ProgramStart& start, std::string* reason, long* processId, std::shared_ptr<ProgramEnd>* end) {
  if (processId) *processId = 0;
  if (end) end->reset();
  std::wstring program = Widen(start.program);
  if (!IsExistingFile(program)) return Fail(reason, "ERROR: the program " + start.program + " was not found");
  // Checked here as well: a batch file that cannot start its program says so
  // only in its console, and its output file stays empty.
  DWORD kind = 0;
  if (!GetBinaryTypeW(program.c_str(), &kind))
    return Fail(reason, "ERROR: the program " + start.program + " is not a program Windows can run");
  Started started;
  const bool ok = start.batchFile.empty() ? StartDirect(start, reason, started) : StartBatch(start, reason, started);
  if (!ok) return false;
  // The batch file's shell is followed: it ends when the emulator does.
  if (processId) *processId = static_cast<long>(started.id);
  if (end) *end = std::make_shared<Win32ProgramEnd>(started.process, start.batchFile.empty() ? "" : start.program);
  else CloseHandle(started.process);
  return true;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return arguments;
}

void LetConsoleStarterGo() {
  const std::wstring variable = Widen(console::kWindowEventVariable);
  wchar_t name[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(variable.c_str(), name, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  // Not for the programs this one starts.
  SetEnvironmentVariableW(variable.c_str(), nullptr);
  if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name)) {
    SetEvent(event);
    CloseHandle(event);
  }
}

bool ProcessRunning(long processId) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId));
  if (!process) return false;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

// A Windows session always has its desktop.
bool DisplayAvailable(std::string*) { return true; }
std::string DisplayFailure() { return "the desktop cannot be reached"; }

// Windows runs Windows programs itself.
bool RunsThroughWine(const std::string&) { return false; }
std::string WinePrefixToMake(const std::string&, const std::string&, const std::string&) { return {}; }
std::shared_ptr<ProgramEnd> MakeWinePrefix(const std::string&, const std::string&, const std::string&,
                                           const std::string&) {
  return nullptr;
}
std::shared_ptr<ProgramEnd> StartWineServer(const std::string&, const std::string&, const std::string&,
                                            const std::string&) {
  return nullptr;
}

}  // namespace vorn::platform

// ---------------------------------------------------------------------------
// Hosting another program's window (Win32): SetParent and MoveWindow on the
// host's handle; the caption and frame are pushed outside the host's client
// area by the caller's arithmetic.

namespace vorn::platform {
namespace {

HWND H(NativeWindow w) { return reinterpret_cast<HWND>(w); }

std::optional<int> Metric(int index) {
  int value = GetSystemMetrics(index);
  if (value <= 0) return std::nullopt;
  return value;
}

std::string WindowCaption(HWND w) {
  int length = GetWindowTextLengthW(w);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  int n = GetWindowTextW(w, text.data(), length + 1);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return Narrow(text);
}

struct CaptionSearch {
  const WindowTitle* title;
  HWND found = nullptr;
};

// Only a shown window: Escape leaves an earlier emulator's window running
// hidden, with the same caption.
BOOL CALLBACK MatchCaption(HWND w, LPARAM data) {
  auto* search = reinterpret_cast<CaptionSearch*>(data);
  if (!IsWindowVisible(w) || !search->title->Matches(WindowCaption(w))) return TRUE;
  search->found = w;
  return FALSE;
}

class Win32WindowHosting;
// The hostings watching for shown windows; the hooks' callbacks carry no
// context of their own.
std::vector<Win32WindowHosting*> watchers;

void CALLBACK TopLevelEvent(HWINEVENTHOOK, DWORD, HWND w, LONG object, LONG child, DWORD, DWORD);

class Win32WindowHosting final : public WindowHosting {
 public:
  ~Win32WindowHosting() override {
    for (HWINEVENTHOOK hook : hooks_) UnhookWinEvent(hook);
    std::erase(watchers, this);
  }

  WindowDecorations Decorations() override { return {true, Metric(SM_CYFRAME), Metric(SM_CYCAPTION)}; }

  std::optional<NativeWindow> FindTopLevel(const WindowTitle& title) override {
    CaptionSearch search{&title};
    EnumWindows(MatchCaption, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return std::nullopt;
    return reinterpret_cast<NativeWindow>(search.found);
  }

  Adoption Adopt(NativeWindow window, NativeWindow host, const WindowRect& place) override {
    if (!IsWindow(H(window))) return Adoption::Lost;
    if (GetAncestor(H(window), GA_PARENT) != H(host) && !IsWindowVisible(H(window))) return Adoption::Lost;
    if (!IsWindow(H(host))) return Adoption::NotYet;
    SetParent(H(window), H(host));
    MoveWindow(H(window), place.x, place.y, place.width, place.height, TRUE);
    if (GetAncestor(H(window), GA_PARENT) == H(host)) return Adoption::Hosted;
    return IsWindow(H(window)) ? Adoption::NotYet : Adoption::Lost;
  }

  void Release(NativeWindow window) override {
    SetParent(H(window), nullptr);
    ShowWindow(H(window), SW_HIDE);
  }

  void WatchTopLevels(std::function<void()> changed) override {
    changed_ = std::move(changed);
    if (!hooks_.empty()) return;
    watchers.push_back(this);
    // Out of context: called from this thread's message loop, which the
    // toolkit runs. A caption set after the window shows counts too.
    for (DWORD event : {EVENT_OBJECT_SHOW, EVENT_OBJECT_NAMECHANGE})
      if (HWINEVENTHOOK hook = SetWinEventHook(event, event, nullptr, TopLevelEvent, 0, 0,
                                               WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS))
        hooks_.push_back(hook);
  }

  int EventSource() override { return -1; }
  void ReadEvents() override {}

  void Changed() {
    if (changed_) changed_();
  }

 private:
  std::function<void()> changed_;
  std::vector<HWINEVENTHOOK> hooks_;
};

void CALLBACK TopLevelEvent(HWINEVENTHOOK, DWORD, HWND w, LONG object, LONG child, DWORD, DWORD) {
  if (!w || object != OBJID_WINDOW || child != CHILDID_SELF || GetAncestor(w, GA_PARENT) != GetDesktopWindow())
    return;
  // A callback may end the watch; the list is copied.
  for (Win32WindowHosting* h : std::vector<Win32WindowHosting*>(watchers)) h->Changed();
}

}  // namespace

std::unique_ptr<WindowHosting> OpenWindowHosting(void*) { return std::make_unique<Win32WindowHosting>(); }

}  // namespace vorn::platform

// ---------------------------------------------------------------------------
// Ending a started program: its windows asked first, its processes ended last.

#include <tlhelp32.h>

#include <set>

namespace vorn::platform {
namespace {

// The started program (the batch file's shell) and every program below it.
std::set<DWORD> ProgramTree(DWORD root) {
  std::vector<std::pair<DWORD, DWORD>> all;  // id, parent
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
      all.emplace_back(entry.th32ProcessID, entry.th32ParentProcessID);
    CloseHandle(snapshot);
  }
  std::set<DWORD> tree{root};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [id, parent] : all)
      // Ids are reused: a parent id may name a program long gone, never our root's own id.
      if (id != parent && !tree.count(id) && tree.count(parent)) grew = tree.insert(id).second || grew;
  }
  return tree;
}

struct CloseSearch {
  const std::set<DWORD>* tree;
  int asked = 0;
};

BOOL CALLBACK AskToClose(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<CloseSearch*>(param);
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  if (search->tree->count(id) && IsWindowVisible(window) && PostMessageW(window, WM_CLOSE, 0, 0)) ++search->asked;
  return TRUE;
}

}  // namespace

int AskProgramToClose(long processId) {
  if (processId <= 0) return 0;
  const std::set<DWORD> tree = ProgramTree(static_cast<DWORD>(processId));
  CloseSearch search{&tree};
  EnumWindows(AskToClose, reinterpret_cast<LPARAM>(&search));
  return search.asked;
}

void EndProgramTree(long processId) {
  if (processId <= 0) return;
  for (int round = 0; round < 2; ++round) {
    for (DWORD id : ProgramTree(static_cast<DWORD>(processId))) {
      HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, id);
      if (!process) continue;
      TerminateProcess(process, 1);
      CloseHandle(process);
    }
  }
}

}  // namespace vorn::platform
