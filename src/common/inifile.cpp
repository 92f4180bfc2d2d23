/*
 * Judges the preferences file before it is opened for real, without changing it. CheckIniFile
 * tests the kind of file, then its length, then its content, and returns at the first answer that
 * rules out reading. The content goes line by line through IniTextKeptWhole, which can rule out
 * saving only.
 */
#include "common/inifile.h"

#include <filesystem>
#include <system_error>

#include "common/files.h"

namespace vorn {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // For "  a=b " first is 2 and the last match 4, so 3 characters are taken.
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}
}  // namespace

bool IniTextKeptWhole(std::string_view text, std::size_t* other) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line end takes all the rest, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    // Trimmed leaves a CR alone, and "[a]" followed by one would not end in ']'.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trimmed(line);
    // "a=" is kept, while "=b" and ";a=b" are not.
    const bool kept = line.empty() || (line.front() == '[' && line.back() == ']') ||
                      (line.find('=') != std::string_view::npos && line.front() != '=' && line.front() != ';' &&
                       line.front() != '#');
    if (!kept) {
      if (other) *other = number;
      return false;
    }
  }
  return true;
}

IniFileCheck CheckIniFile(const std::string& path) {
  namespace fs = std::filesystem;
  IniFileCheck check;
  std::error_code ec;
  const fs::file_status status = fs::status(PathFromUtf8(path), ec);
  // The error code may be set for a missing file too, so this comes before the test of ec.
  if (status.type() == fs::file_type::not_found) return check;
  const std::string where = "The preferences file " + path;
  if (ec || status.type() != fs::file_type::regular) {
    return {false, false, false,
            where + " is not a regular file: the preferences are neither read from it nor saved to it"};
  }
  if (auto length = FileLength(path); length && *length > kIniLimit)
    return {false, false, false,
            where + " is larger than " + std::to_string(kIniLimit >> 20) +
                " MB: it is left as it is and the preferences are not saved"};
  // The limit is passed because the default kReadLimit, 4 MB, would leave the end of a longer file
  // unjudged.
  auto bytes = ReadFileBytes(path, kIniLimit + 1);
  if (!bytes) return {false, false, false, where + " cannot be read: it is left as it is and the preferences are not saved"};
  check.byteOrderMark = bytes->starts_with(kByteOrderMark);
  if (std::size_t line = 0; !IniTextKeptWhole(*bytes, &line)) {
    // Only write is cleared: the preferences are still read from such a file.
    check.write = false;
    check.problem = where + " holds a line a save would drop (line " + std::to_string(line) +
                    "): it is left as it is and changes to the preferences are not saved";
  }
  return check;
}

}  // namespace vorn
