/*
 * Text and byte handling for relaying a program's command line and output: splitting off
 * arguments, naming the program to start and cutting piped output between characters. The
 * functions share no state and make no system calls.
 */
#include "common/platform/console_relay.h"

namespace vorn::console {

std::wstring_view ArgumentsOf(std::wstring_view commandLine) {
  std::size_t i = 0;
  if (!commandLine.empty() && commandLine[0] == L'"') {
    // Without a closing quote the whole line counts as the name and the arguments are empty.
    const std::size_t close = commandLine.find(L'"', 1);
    i = close == std::wstring_view::npos ? commandLine.size() : close + 1;
  } else {
    while (i < commandLine.size() && commandLine[i] != L' ' && commandLine[i] != L'\t') ++i;
  }
  while (i < commandLine.size() && (commandLine[i] == L' ' || commandLine[i] == L'\t')) ++i;
  return commandLine.substr(i);
}

std::wstring WindowProgramBeside(std::wstring_view consoleProgram) {
  const std::size_t dot = consoleProgram.find_last_of(L'.');
  const std::size_t separator = consoleProgram.find_last_of(L"\\/");
  std::wstring stem(consoleProgram);
  // A dot in a folder name is no extension: "C:\v1.2\run" becomes "C:\v1.2\run.exe".
  if (dot != std::wstring_view::npos && (separator == std::wstring_view::npos || dot > separator)) stem.resize(dot);
  return stem + L".exe";
}

std::size_t WholeUtf8Prefix(std::string_view bytes) {
  // Only the last three bytes can belong to a character still coming.
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                               : byte >= 0xE0 && byte <= 0xEF ? 3
                               : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                              : 1;
    // For 'a', 0xE2, 0x82 the lead byte is found at back 2 but needs 3 bytes, so 1 is returned.
    return length > back ? size - back : size;
  }
  return size;
}

}  // namespace vorn::console
