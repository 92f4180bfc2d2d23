// Checks the Win32 platform layer and the core's file and launch code on a
// real Windows API (Windows, or Wine through scripts/check-windows).
// Started under the name "Vorn.exe" it is instead the stand-in emulator: it
// records its arguments and working folder, to stdout and to record.txt.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "common/datetime.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "windows_check.h"
#include "common/textfile.h"
#include "launcher/launch.h"

namespace {

using namespace vorn;

using check::Check;
using check::failures;

// The length is passed explicitly, so no terminator is counted and n is the exact size: the five
// bytes of "Caf\xC3\xA9" give four wide characters. An empty text gives n = 0 and comes back
// empty.
std::wstring W(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string U(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::string Exe() {
  wchar_t buf[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  return U(std::wstring(buf, n));
}

// True for a folder as well as a file, since both have attributes; the checks use it for both.
bool Exists(const std::string& path) { return GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Polls for a file with text, as a started process writes it a little later.
std::string WaitForText(const std::string& path, int ms = 20000) {
  // The default 20000 ms allows 200 polls. "end" with its CR LF is the last thing Child writes, so
  // a record still being written is not taken for a whole one.
  for (int waited = 0; waited < ms; waited += 100) {
    std::string text = ReadTextWhole(path);
    if (text.find("end\r\n") != std::string::npos) return text;
    Sleep(100);
  }
  // After the time limit, whatever is there is returned, so the caller's check fails and shows how
  // far the program got.
  return ReadTextWhole(path);
}

int Child() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::string record = "ERROR: stand-in emulator started\r\n";
  // Counting from 1 leaves out the program's own path, so the first real argument is "arg1", as
  // CheckStarts numbers them.
  for (int i = 1; i < argc; ++i) record += "arg" + std::to_string(i) + "=" + U(argv[i]) + "\r\n";
  wchar_t cwd[MAX_PATH];
  DWORD n = GetCurrentDirectoryW(MAX_PATH, cwd);
  record += "cwd=" + U(std::wstring(cwd, n)) + "\r\nend\r\n";
  // In text mode each LF would go out as CR LF, the record would end in "end", CR, CR, LF, and
  // WaitForText would never find its mark.
  _setmode(_fileno(stdout), _O_BINARY);  // the record holds its own CR LF
  std::fwrite(record.data(), 1, record.size(), stdout);
  std::fflush(stdout);
  // The relative name puts the file in the working folder, so finding it in the emulator's folder
  // also shows that the start set that folder.
  WriteFileBytes("record.txt", record);
  return 0;
}

void CheckBasics(const std::string& dir) {
  Check(platform::Separator() == '\\', "Separator is a backslash");
  Check(!platform::CaseSensitiveFileSystem(), "the file system ignores case");

  std::string folder = dir + "\\Long Folder Name With Blanks";
  CreateDirectoryW(W(folder).c_str(), nullptr);
  std::string shortForm = platform::ShortPath(folder);
  Check(shortForm != folder && shortForm.find(' ') == std::string::npos && Exists(shortForm),
        "ShortPath gives an existing 8.3 form without blanks", shortForm);
  // A path with no short form to look up must come back as given, not empty.
  Check(platform::ShortPath(dir + "\\No Such Folder") == dir + "\\No Such Folder", "ShortPath keeps a missing path");
  Check(platform::ShortPath("").empty(), "ShortPath keeps an empty text");

  std::string program = platform::ProgramFolder();
  // rfind from position 0 is a prefix test: the folder, with its backslash, must begin the full
  // path of this program.
  Check(program.back() == '\\' && Exe().rfind(program, 0) == 0, "ProgramFolder is the program's folder", program);
}

// Results that depend on the machine's code page or locale are checked only under 1252 and en-US;
// elsewhere they are printed or passed over.
void CheckTexts() {
  UINT acp = GetACP();
  std::printf("     ANSI code page %u\n", acp);
  if (acp == 1252) {
    // The e-acute goes from two bytes to E9 and the euro sign from three bytes to 80; the next
    // check goes the other way.
    Check(platform::ToCodePage("Caf\xC3\xA9 \xE2\x82\xAC") == "Caf\xE9 \x80", "UTF-8 to Windows-1252");
    Check(platform::FromCodePage("Caf\xE9 \x80") == "Caf\xC3\xA9 \xE2\x82\xAC", "Windows-1252 to UTF-8");
  }
  // Full-width quotation mark and A with macron: best fit would give '"' and 'A'.
  std::string lossy = platform::ToCodePage("\xEF\xBC\x82\xC4\x80");
  // Five UTF-8 bytes make two characters, hence exactly two question marks.
  Check(lossy == "??", "characters the code page lacks become '?'", lossy);

  wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
  GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH);
  std::printf("     user locale %s\n", U(locale).c_str());
  // The same day twice, because at midnight the time part is left out of the text.
  std::string general = GeneralDateText({2026, 12, 15, 14, 5, 9});
  std::string midnight = GeneralDateText({2026, 12, 15, 0, 0, 0});
  if (U(locale) == "en-US") {
    Check(general == "12/15/2026 2:05:09 PM", "general date text", general);
    Check(midnight == "12/15/2026", "general date text at midnight", midnight);
  } else {
    std::printf("     general date %s / at midnight %s\n", general.c_str(), midnight.c_str());
  }
  Check(platform::FormatShortDate({1899, 12, 30, 0, 0, 0}) == "12/30/1899", "a date before 1601 still gets a text");

  LocalDateTime t{2026, 12, 15, 14, 5, 9};
  auto back = FromLocalTime(t);
  Check(back && platform::ToLocalTime(*back) == t, "local time round trip");
}

// The steps build on each other: the file must be writable again before it is replaced, and
// taken.tmp stays from the name check to the removal checks at the end.
void CheckFiles(const std::string& dir) {
  std::string file = dir + "\\cfg test.txt";
  Check(WriteTextFile(file, "a\r\nb\r\n"), "WriteTextFile writes");
  auto lines = ReadTextLines(file);
  Check(lines && *lines == std::vector<std::string>{"a", "b"}, "ReadTextLines reads it back");
  Check(!platform::IsReadOnlyFile(file), "a writable file is not read-only");
  SetFileAttributesW(W(file).c_str(), FILE_ATTRIBUTE_READONLY);
  Check(platform::IsReadOnlyFile(file), "the read-only attribute is seen");
  Check(!WriteTextFile(file, "c\r\n") && ReadTextWhole(file) == "a\r\nb\r\n", "a read-only file stays as it was");
  SetFileAttributesW(W(file).c_str(), FILE_ATTRIBUTE_NORMAL);
  std::string taken = dir + "\\taken.tmp";
  WriteTextFile(taken, "x\r\n");
  Check(platform::ReplaceThroughTemporary(file, taken, {"y\r\n", std::nullopt}) == platform::ReplaceOutcome::NameTaken &&
            ReadTextWhole(taken) == "x\r\n",
        "a temporary name already taken is never written");
  std::string fresh = dir + "\\fresh.tmp";
  Check(platform::ReplaceThroughTemporary(file, fresh, {"z\r\n", std::nullopt}) == platform::ReplaceOutcome::Replaced &&
            ReadTextWhole(file) == "z\r\n" && !Exists(fresh),
        "the temporary is renamed over the target");
  // A file time before 1970 is kept exactly: one second before it.
  for (std::time_t t : {std::time_t{-1}}) {
    Check(platform::SetFileModifiedTime(file, t) && platform::FileModifiedTime(file) == t, "a file time is kept",
          std::to_string(t));
    Check(platform::ToLocalTime(t).has_value(), "a file time before 1970 has a wall-clock time", std::to_string(t));
  }
  // A temporary still open by its save is not removed; one no longer open is.
  HANDLE held = CreateFileW(W(taken).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  platform::RemoveAbandonedTemporary(taken);
  Check(Exists(taken), "a temporary held open stays");
  CloseHandle(held);
  platform::RemoveAbandonedTemporary(taken);
  Check(!Exists(taken), "an abandoned temporary is removed");
}

// Not pass/fail: how std::filesystem in the core treats UTF-8 names here.
void ProbeNonAsciiNames(const std::string& dir) {
  // Both names are created through the wide API, so they are right on disk whatever the core then
  // makes of them. An exception is printed as a note and does not end the run.
  std::string cafe = dir + "\\Caf\xC3\xA9.cfg";  // é, in every Western code page
  HANDLE h = CreateFileW(W(cafe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, "x", 1, &written, nullptr);
  CloseHandle(h);
  try {
    std::printf("     note: FileExists on an existing UTF-8 name with an e-acute: %s\n",
                FileExists(cafe) ? "found" : "NOT found");
  } catch (const std::exception& e) {
    std::printf("     note: FileExists on a UTF-8 name with an e-acute threw: %s\n", e.what());
  }
  std::string omega = dir + "\\names";
  CreateDirectoryW(W(omega).c_str(), nullptr);
  h = CreateFileW((W(omega) + L"\\\u03A9.zip").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(h);
  try {
    auto names = ListDirectory(omega, "*.zip");
    std::printf("     note: ListDirectory of a folder holding an omega name: %zu name(s)%s%s\n", names.size(),
                names.empty() ? "" : ", first ", names.empty() ? "" : names[0].c_str());
  } catch (const std::exception& e) {
    std::printf("     note: ListDirectory of a folder holding an omega name threw: %s\n", e.what());
  }
}

void CheckStarts(const std::string& dir) {
  std::string reason;
  platform::ProgramStart missing{dir + "\\Nothing.exe", {}, dir, {}, {}};
  Check(!platform::StartProgram(missing, &reason) && reason.rfind("ERROR", 0) == 0, "a missing program is an error",
        reason);

  // The folder holds '%' around a variable's name and a blank: cmd must not expand it.
  std::string app = dir + "\\emu %PATH% x\\";
  CreateDirectoryW(W(app).c_str(), nullptr);
  CopyFileW(W(Exe()).c_str(), W(app + "Vorn.exe").c_str(), FALSE);
  WriteTextFile(app + "vorn.cfg", "--use-sound=yes\r\n");

  LaunchState state{app, "20 Soul Edge (JP) Ver. C", false, Renderer::D3D};
  LaunchResult result = RunLaunch(state, [&](int, const ProgramEnded&) { WaitForText(app + "output.txt"); });
  std::string batch = ReadTextWhole(app + "VornFE.bat");
  std::printf("     batch line: %s", batch.c_str());
  Check(result.batchWritten, "the batch file was written");
  // cwd straight after arg2 proves there was no third argument, and that the config path, blanks
  // and all, arrived as one. The folder is reported without its final backslash, hence the substr.
  std::string want = "arg1=20\r\narg2=--use-config-file=" + app + "vorn.cfg\r\ncwd=" + app.substr(0, app.size() - 1);
  Check(result.errorOutput.find(want) != std::string::npos,
        "the batch file ran the program in AppPath and its ERROR output came back", result.errorOutput);

  // Direct starts: in a window of its own, and with the output redirected.
  std::vector<std::string> args = {"20", "with blank", "trail\\", "quo\"te", "", "a\\\\\"b c"};
  std::string expected;
  for (std::size_t i = 0; i < args.size(); ++i) expected += "arg" + std::to_string(i + 1) + "=" + args[i] + "\r\n";
  // The batch run's stand-in writes its record after its output: the record
  // is waited for before it goes, or it may land after the delete.
  WaitForText(app + "record.txt");
  // With the batch run's record gone, one found below can only come from the direct start.
  DeleteFileW(W(app + "record.txt").c_str());
  reason.clear();
  platform::ProgramStart shell{app + "Vorn.exe", args, app, {}, {}};
  Check(platform::StartProgram(shell, &reason), "the direct start reports success", reason);
  std::string record = WaitForText(app + "record.txt");
  Check(record.find(expected) != std::string::npos, "the direct start passes every argument unchanged", record);

  reason.clear();
  platform::ProgramStart redirected{app + "Vorn.exe", args, app, app + "captured.txt", {}};
  Check(platform::StartProgram(redirected, &reason), "the redirected start reports success", reason);
  // Success is reported for the start, not the end, of the program, so its output has to be waited
  // for.
  std::string captured = WaitForText(app + "captured.txt");
  Check(captured.find(expected) != std::string::npos, "the redirected start writes the program's output", captured);
}

}  // namespace

int main() {
  std::string exe = Exe();
  std::string name = exe.substr(exe.find_last_of('\\') + 1);
  // Decided before any folder is made or check run, so a started copy only records and exits. The
  // comparison ignores case, as Windows file names do.
  if (CompareStringOrdinal(W(name).c_str(), -1, L"Vorn.exe", -1, TRUE) == CSTR_EQUAL) return Child();

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // A fresh folder each run, so nothing a previous run left can pass a check.
  std::string dir = U(temp) + "vornfe smoke " + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(GetTickCount64());
  CreateDirectoryW(W(dir).c_str(), nullptr);
  std::printf("     working in %s\n", dir.c_str());

  CheckBasics(dir);
  CheckTexts();
  CheckFiles(dir);
  ProbeNonAsciiNames(dir);
  CheckStarts(dir);

  std::printf("%s: %d failure(s)\n", failures ? "FAILED" : "PASSED", failures);
  if (!failures) {
    Sleep(500);  // the started copies of this program may still hold their files
    // With an error code, a file still in use cannot throw and turn a passed run into a failed
    // one. After a failure the folder is left for inspection.
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(W(dir)), ec);
  }
  return failures ? 1 : 0;
}
