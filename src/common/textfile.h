#pragma once
// Text files in the system's single-byte code page. Text in memory is UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Lines split at CR LF, LF or CR; a final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

// The file's lines, converted to UTF-8; nullopt when it cannot be opened.
// Reading stops after `maxLines` lines or kReadLimit bytes.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path,
                                                      std::size_t maxLines = static_cast<std::size_t>(-1));
// The file (its first kReadLimit bytes) converted to UTF-8; empty when missing.
std::string ReadTextWhole(const std::string& path);

struct WriteFailure;  // common/files.h

// `text` (UTF-8, line ends already in place) written in the code page; the
// reason of a failure in `failure`, as WriteFileBytes gives it.
bool WriteTextFile(const std::string& path, const std::string& text, WriteFailure* failure = nullptr);

// The lines joined, each followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace vorn
