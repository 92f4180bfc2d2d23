// The console program's reading of its own command line and of the window
// program's output, on every system (the program itself is Windows only).
#include "common/platform/console_relay.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::console {
namespace {

TEST(ConsoleRelay, PassesOnEverythingAfterTheProgramsNameAsWritten) {
  struct Case {
    const wchar_t* line;
    const wchar_t* arguments;
  } cases[] = {
      {L"vornfe --list", L"--list"},
      {L"vornfe", L""},
      {L"vornfe   \t--list  ", L"--list  "},
      // A quoted name ends at the next quote, blanks inside it included.
      {L"\"C:\\Program Files\\VornFE\\vornfe.com\" --launch 3", L"--launch 3"},
      {L"\"C:\\Jeux vidéo\\vornfe\" --emulator-folder \"C:\\Games\\日本 é\" --list",
       L"--emulator-folder \"C:\\Games\\日本 é\" --list"},
      // Quotes and backslashes of the arguments reach vornfe.exe untouched.
      {L"vornfe --emulator-folder \"C:\\a \\\"b\\\\\" x", L"--emulator-folder \"C:\\a \\\"b\\\\\" x"},
      // A name run together with a quoted part: the quote ends the name.
      {L"\"vornfe\"--list", L"--list"},
      {L"\"unclosed name --list", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(std::wstring(ArgumentsOf(c.line)), c.arguments) << std::wstring(c.line).size();
}

TEST(ConsoleRelay, StartsTheExeOfTheSameNameBesideItself) {
  EXPECT_EQ(WindowProgramBeside(L"C:\\Programs\\VornFE\\vornfe.com"), L"C:\\Programs\\VornFE\\vornfe.exe");
  EXPECT_EQ(WindowProgramBeside(L"C:\\Programs\\VornFE\\VORNFE.COM"), L"C:\\Programs\\VornFE\\VORNFE.exe");
  // A dot in a folder's name is no extension.
  EXPECT_EQ(WindowProgramBeside(L"C:\\v2.03\\vornfe"), L"C:\\v2.03\\vornfe.exe");
}

TEST(ConsoleRelay, HoldsBackOnlyACharacterWhoseRestIsStillToCome) {
  const std::string e = "\xC3\xA9";           // é
  const std::string ni = "\xE6\x97\xA5";      // 日
  const std::string note = "\xF0\x9F\x8E\xAE";  // a four-byte character
  struct Case {
    std::string bytes;
    std::size_t whole;
  } cases[] = {
      {"", 0},
      {"abc\n", 4},
      {"x" + e, 3},
      {"x" + e.substr(0, 1), 1},
      {"x" + ni, 4},
      {"x" + ni.substr(0, 2), 1},
      {"x" + ni.substr(0, 1), 1},
      {"x" + note, 5},
      {"x" + note.substr(0, 3), 1},
      // Bytes that begin no character are passed on (shown as replacements).
      {"x\xFF", 2},
      {"x\x80\x80\x80\x80", 5},
      {"x\xC0", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeUtf8Prefix(c.bytes), c.whole) << c.bytes.size();
}

}  // namespace
}  // namespace vorn::console
