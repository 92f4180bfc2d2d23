// Which kind of program a file holds, over the first bytes of real programs
// built by MinGW-w64 (32- and 64-bit) and of the test's own ELF stand-in.
#include <gtest/gtest.h>

#include <string>

#include "common/executable.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;

std::string Fixture(const std::string& name) { return ReadBytes(std::string(VORNFE_FIXTURES) + "/files/" + name); }

// `bytes` with `with` written over it at `at`.
std::string Patched(std::string bytes, std::size_t at, const std::string& with) {
  // As many bytes go out as come in, so offsets after the patch stay where they were. A position
  // past the end would throw std::out_of_range.
  bytes.replace(at, with.size(), with);
  return bytes;
}

TEST(ProgramKind, TellsWindowsProgramsByTheirMachineAndLinuxOnesByTheirClass) {
  const std::string pe32 = Fixture("windows32.head"), pe64 = Fixture("windows64.head");
  // Stops here if a fixture is missing or cut, before the slices and patches below index into it.
  ASSERT_EQ(pe32.size(), 1024u);
  ASSERT_EQ(pe64.size(), 1024u);
#ifdef _WIN32
  // The literal is split after \x7f because E is a hex digit and would be taken into the escape.
  // The explicit length 7 plus 57 zero bytes makes a 64-byte header.
  const std::string elf64 = std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(57, '\0');
#else
  const std::string elf64 = ReadBytes(VORNFE_STANDIN).substr(0, 64);
#endif
  // The four bytes at 0x3c hold this offset. The signature takes four bytes there and the two-byte
  // machine field follows, so a head of lfanew + 6 bytes is just long enough and lfanew + 5 cuts
  // the field in half. The offset patched in as 00 10 00 00 is 0x1000, or 4096, past the 1024
  // bytes given.
  const std::uint32_t lfanew = 0x80;  // where MinGW puts the PE header
  const struct {
    const char* what;
    std::string head;
    ProgramKind kind;
  } cases[] = {
      {"32-bit", pe32, ProgramKind::Windows32},
      {"64-bit", pe64, ProgramKind::Windows64},
      {"just past the machine", pe32.substr(0, lfanew + 6), ProgramKind::Windows32},
      {"machine cut off", pe32.substr(0, lfanew + 5), ProgramKind::WindowsOther},
      {"no PE signature (a DOS program)", Patched(pe32, lfanew, "NE"), ProgramKind::WindowsOther},
      {"PE header past the end", Patched(pe32, 0x3c, std::string("\x00\x10\x00\x00", 4)), ProgramKind::WindowsOther},
      {"PE header offset huge", Patched(pe32, 0x3c, "\xff\xff\xff\xff"), ProgramKind::WindowsOther},
      {"ARM64", Patched(pe64, lfanew + 4, "\x64\xaa"), ProgramKind::WindowsOther},
      {"MZ alone", "MZ", ProgramKind::WindowsOther},
      {"ELF 64-bit", elf64, ProgramKind::Elf64},
      {"ELF 32-bit", Patched(elf64, 4, "\x01"), ProgramKind::Elf32},
      {"ELF cut short", elf64.substr(0, 4), ProgramKind::Unknown},
      {"a script", "#!/bin/sh\n", ProgramKind::Unknown},
      {"empty", "", ProgramKind::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramKindOf(c.head), c.kind) << c.what;
}

TEST(ProgramKind, ReadsTheFilesHead) {
  test::TempDir dir;
  // The zeros make the file far longer than its header, as a real program would be.
  test::WriteBytes(dir / "Vorn.exe", Fixture("windows32.head") + std::string(100000, '\0'));
  EXPECT_EQ(ReadProgramKind(dir / "Vorn.exe"), ProgramKind::Windows32);
  EXPECT_EQ(ReadProgramKind(dir / "missing.exe"), ProgramKind::Unknown);
#if defined(VORNFE_WINDOWS32_PROGRAM) && defined(VORNFE_WINDOWS64_PROGRAM)
  // The macros can be defined yet empty, which skips the rest; the checks above have run by then.
  if (std::string(VORNFE_WINDOWS32_PROGRAM).empty() || std::string(VORNFE_WINDOWS64_PROGRAM).empty())
    GTEST_SKIP() << "the MinGW-w64 compilers are not installed (scripts/setup --tests)";
  EXPECT_EQ(ReadProgramKind(VORNFE_WINDOWS32_PROGRAM), ProgramKind::Windows32);
  EXPECT_EQ(ReadProgramKind(VORNFE_WINDOWS64_PROGRAM), ProgramKind::Windows64);
#endif
}

}  // namespace
}  // namespace vorn
