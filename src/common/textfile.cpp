/*
 * Moves text between code-page files and UTF-8 strings. Reading limits the bytes first, converts
 * them, then splits them into lines; writing converts the text and leaves its line ends as given.
 */
#include "common/textfile.h"

#include <filesystem>

#include "common/files.h"
#include "common/platform/platform.h"

namespace fs = std::filesystem;

namespace vorn {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text, start, i - start);
      // Skips the LF of a pair, so "a\r\nb" gives two lines with no empty one between.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path, std::size_t maxLines) {
  constexpr std::size_t kAll = static_cast<std::size_t>(-1);
  // A CR LF pair is two line-end characters: twice the lines wanted (and one
  // more) always completes them.
  std::size_t lineEnds = maxLines >= kAll / 2 - 1 ? kAll : 2 * maxLines + 2;
  auto bytes = ReadFileBytes(path, kReadLimit, lineEnds);
  if (!bytes) return std::nullopt;
  auto lines = SplitLines(platform::FromCodePage(*bytes));
  // Asking for 1 line allows 4 line-end characters: two CR LF lines but four bare LF ones, so the
  // surplus is cut here.
  if (lines.size() > maxLines) lines.resize(maxLines);
  return lines;
}

std::string ReadTextWhole(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  // A failed read looks the same as an empty file here; ReadTextLines keeps them apart.
  return bytes ? platform::FromCodePage(*bytes) : std::string();
}

bool WriteTextFile(const std::string& path, const std::string& text, WriteFailure* failure) {
  return WriteFileBytes(path, platform::ToCodePage(text), failure);
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace vorn
