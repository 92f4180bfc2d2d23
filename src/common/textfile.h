#pragma once
// Text files in the system's single-byte code page. Text in memory is UTF-8.
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Raw bytes of a file; nullopt when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& path);
// Writes `bytes` to a temporary file beside `path` and renames it over it. A
// read-only target, or a failure at any step, leaves `path` as it was and
// returns false. The folder is never created.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// Lines split at CR LF, LF or CR; a final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

// The file's lines, converted to UTF-8; nullopt when it cannot be opened.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);
// The whole file converted to UTF-8; empty when missing.
std::string ReadTextWhole(const std::string& path);

// `text` (UTF-8, line ends already in place) written in the code page.
bool WriteTextFile(const std::string& path, const std::string& text);

// The lines joined, each followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace vorn
