#include "common/textfile.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/files.h"
#include "common/platform/platform.h"

namespace fs = std::filesystem;

namespace vorn {

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::error_code ec;
  fs::path p = PathFromUtf8(ResolvePath(path));
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::string target = ResolvePath(path);
  std::error_code ec;
  fs::path tp = PathFromUtf8(target);
  // A link is written through, as an in-place write would: the rename then
  // replaces the file it names and the link stays.
  if (fs::is_symlink(tp, ec)) {
    fs::path real = fs::canonical(tp, ec);
    if (!ec) {
      tp = real;
      target = Utf8FromPath(real);
    }
  }
  if (fs::is_directory(tp, ec)) return false;
  if (fs::exists(tp, ec) && platform::IsReadOnlyFile(target)) return false;
  fs::path folder = tp.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) return false;

  static std::atomic<unsigned> counter{0};
  fs::path tmp = tp;
  tmp += ".vornfe-" + std::to_string(counter++) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(tmp, ec);
      return false;
    }
  }
  // The replacement keeps the permissions of the file it replaces.
  if (auto st = fs::status(tp, ec); !ec && fs::is_regular_file(st)) fs::permissions(tmp, st.permissions(), ec);
  if (!platform::ReplaceFileAtomically(Utf8FromPath(tmp), target)) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text, start, i - start);
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return SplitLines(platform::FromCodePage(*bytes));
}

std::string ReadTextWhole(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  return bytes ? platform::FromCodePage(*bytes) : std::string();
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  return WriteFileBytes(path, platform::ToCodePage(text));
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
