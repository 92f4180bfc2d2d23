/*
 * Classifies a program from its leading bytes: ELF by its class byte, "MZ" files by following the
 * header offset to the PE machine field. Each offset is checked against the bytes at hand before
 * it is read.
 */
#include "common/executable.h"

#include <cstdint>

#include "common/files.h"

namespace vorn {
namespace {

std::uint32_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  // Goes from the last byte to the first, so 4c 01 becomes 0x014c. The unsigned cast stops bytes
  // from 0x80 up from being sign-extended.
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// IMAGE_FILE_HEADER.Machine
constexpr std::uint32_t kMachineI386 = 0x014c;
constexpr std::uint32_t kMachineAmd64 = 0x8664;

}  // namespace

ProgramKind ProgramKindOf(std::string_view head) {
  if (head.starts_with("\x7f" "ELF") && head.size() > 4) {
    if (head[4] == 1) return ProgramKind::Elf32;
    if (head[4] == 2) return ProgramKind::Elf64;
    return ProgramKind::Unknown;
  }
  if (!head.starts_with("MZ")) return ProgramKind::Unknown;
  // e_lfanew at 0x3c points at "PE\0\0", followed by the machine.
  if (head.size() < 0x40) return ProgramKind::WindowsOther;
  const std::uint32_t pe = LittleEndian(head, 0x3c, 4);
  // Comparing pe with the size first keeps the subtraction from wrapping; the six bytes are the
  // signature and the two-byte machine.
  if (pe > head.size() || head.size() - pe < 6 || head.substr(pe, 4) != std::string_view("PE\0\0", 4))
    return ProgramKind::WindowsOther;
  switch (LittleEndian(head, pe + 4, 2)) {
    case kMachineI386: return ProgramKind::Windows32;
    case kMachineAmd64: return ProgramKind::Windows64;
    default: return ProgramKind::WindowsOther;
  }
}

ProgramKind ReadProgramKind(const std::string& path) {
  auto head = ReadFileBytes(path, kProgramHeadBytes);
  return head ? ProgramKindOf(*head) : ProgramKind::Unknown;
}

}  // namespace vorn
