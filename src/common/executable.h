#pragma once
// What kind of program a file holds, from its first bytes: which Windows
// programs Wine can run is decided before it is asked to.
#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

enum class ProgramKind {
  Unknown,       // none of the below, or cut short
  Windows32,     // a PE program for 32-bit x86 (machine i386)
  Windows64,     // a PE program for x86-64
  WindowsOther,  // begins "MZ" but is neither (a DOS program, another machine, a damaged header)
  Elf32,         // a Linux program or loader, 32-bit
  Elf64,         // likewise, 64-bit
};

// The bytes read to tell; a PE header placed beyond them is not looked for.
inline constexpr std::size_t kProgramHeadBytes = 4096;

// `head`: the first bytes of the file (all of it when shorter).
ProgramKind ProgramKindOf(std::string_view head);
// Unknown when the file cannot be read.
ProgramKind ReadProgramKind(const std::string& path);

}  // namespace vorn
