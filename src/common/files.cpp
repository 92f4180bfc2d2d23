#include "common/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/convert.h"
#include "common/platform/platform.h"
#include "common/textfile.h"

namespace fs = std::filesystem;

namespace vorn {

fs::path PathFromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8FromPath(const fs::path& path) {
  std::u8string u = path.u8string();
  return std::string(u.begin(), u.end());
}

std::string ResolvePath(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !platform::CaseSensitiveFileSystem() || fs::exists(PathFromUtf8(path), ec)) return path;
  fs::path p = PathFromUtf8(path);
  fs::path out = p.root_path();
  bool lost = false;  // once a component is missing, the rest stays as given
  for (const auto& part : p.relative_path()) {
    if (!lost) {
      fs::path exact = out / part;
      if (fs::exists(exact, ec)) {
        out = exact;
        continue;
      }
      std::string wanted = ToLower(Utf8FromPath(part));
      bool found = false;
      for (fs::directory_iterator it(out.empty() ? fs::path(".") : out, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = Utf8FromPath(it->path().filename());
        if (ToLower(name) == wanted) {
          out /= name;
          found = true;
          break;
        }
      }
      if (found) continue;
      lost = true;
    }
    out /= part;
  }
  std::string result = Utf8FromPath(out);
  // Keep a trailing separator the caller gave.
  if (!path.empty() && path.back() == platform::Separator() && (result.empty() || result.back() != platform::Separator()))
    result += platform::Separator();
  return result;
}

std::optional<std::uintmax_t> FileLength(const std::string& path) {
  std::error_code ec;
  fs::path p = PathFromUtf8(ResolvePath(path));
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  auto n = fs::file_size(p, ec);
  if (ec) return std::nullopt;
  return n;
}

bool FileExists(const std::string& path) {
  auto n = FileLength(path);
  return n && *n > 0;
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(PathFromUtf8(ResolvePath(path)), ec);
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(PathFromUtf8(ResolvePath(path)), ec);
}

std::optional<LocalDateTime> FileModified(const std::string& path) {
  std::error_code ec;
  auto ft = fs::last_write_time(PathFromUtf8(ResolvePath(path)), ec);
  if (ec) return std::nullopt;
  auto sys = std::chrono::file_clock::to_sys(ft);
  return platform::ToLocalTime(std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys)));
}

bool SetFileModified(const std::string& path, const LocalDateTime& t) {
  auto tt = FromLocalTime(t);
  if (!tt) return false;
  std::error_code ec;
  auto sys = std::chrono::system_clock::from_time_t(*tt);
  fs::last_write_time(PathFromUtf8(ResolvePath(path)), std::chrono::file_clock::from_sys(sys), ec);
  return !ec;
}

bool CopyFileOver(const std::string& from, const std::string& to) {
  auto bytes = ReadFileBytes(from);
  if (!bytes) return false;
  auto stamp = FileModified(from);
  std::string target = ResolvePath(to);
  if (!WriteFileBytes(target, *bytes)) return false;
  if (stamp) SetFileModified(target, *stamp);
  return true;
}

bool DeleteFile(const std::string& path) {
  std::error_code ec;
  fs::path p = PathFromUtf8(ResolvePath(path));
  if (!fs::exists(p, ec)) return true;
  return fs::remove(p, ec) && !ec;
}

bool WildcardMatch(const std::string& pattern, const std::string& text, bool ignoreCase) {
  std::string p = ignoreCase ? ToLower(pattern) : pattern;
  std::string t = ignoreCase ? ToLower(text) : text;
  std::size_t pi = 0, ti = 0, star = std::string::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ti;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::vector<std::string> ListDirectory(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(PathFromUtf8(ResolvePath(folder)), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = Utf8FromPath(it->path().filename());
    if (WildcardMatch(pattern, name, true)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == platform::Separator()) return folder + name;
  return folder + platform::Separator() + name;
}

}  // namespace vorn
