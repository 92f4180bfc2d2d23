#pragma once
// What the console program (vornfe.com) and the window program (vornfe.exe)
// agree on. Windows starts a GUI-subsystem program without a console and
// cmd does not wait for it, so the command line's output and exit status
// reach a console only through a console-subsystem program beside it that
// starts the window program, relays its output and returns its status.
#include <cstddef>
#include <string>
#include <string_view>

namespace vorn::console {

// Names the event the console program waits on besides the window
// program's end: set once that program opens its window instead of doing
// command-line work, so the console returns to its prompt.
inline constexpr char kWindowEventVariable[] = "VORNFE_CONSOLE_WINDOW_EVENT";

// The arguments part of a Windows command line: what follows the program's
// name, which is read as CommandLineToArgvW reads it (quoted: up to the next
// quote, else up to the first blank or tab), without the blanks after it.
std::wstring_view ArgumentsOf(std::wstring_view commandLine);

// The window program beside the console program `consoleProgram`: the same
// path with ".exe" for its extension.
std::wstring WindowProgramBeside(std::wstring_view consoleProgram);

// How much of `bytes` is whole UTF-8 characters: a read from a pipe may end
// inside one, whose rest comes with the next read. Bytes that cannot begin
// or continue a character count as whole (they are shown as replacements).
std::size_t WholeUtf8Prefix(std::string_view bytes);

}  // namespace vorn::console
