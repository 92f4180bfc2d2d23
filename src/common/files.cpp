#include "common/files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>
#include <type_traits>

#include "common/convert.h"
#include "common/platform/platform.h"
#include "common/textfile.h"
#include "common/versions.h"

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

namespace {

// The last component of a listed path. Splitting a path into its components
// costs more than reading the folder, so where paths are UTF-8 already the
// name is cut from the text.
// (A template, so that the branch a platform does not take is never compiled.)
template <typename Path>
std::string FileNameOf(const Path& path) {
  if constexpr (std::is_same_v<typename Path::value_type, char>) {
    const std::string& text = path.native();
    return text.substr(text.find_last_of(Path::preferred_separator) + 1);
  } else {
    return Utf8FromPath(path.filename());
  }
}

}  // namespace

FolderListing::FolderListing(const std::string& folder) : folder_(folder) { Read(nullptr); }

FolderListing::FolderListing(const std::string& folder, const std::vector<std::string>& wanted) : folder_(folder) {
  Read(&wanted);
}

void FolderListing::Read(const std::vector<std::string>* wanted) {
  if (folder_.empty() || folder_.back() != platform::Separator()) folder_ += platform::Separator();
  // Only where names differ by case is there a pass to save.
  if (!platform::CaseSensitiveFileSystem()) return;
  folder_ = ResolvePath(folder_);
  everything_ = wanted == nullptr;
  if (wanted) {
    for (const auto& name : *wanted) {
      wanted_.insert(name);
      firstOfCase_.emplace(ToLower(name), std::string());
    }
  }
  std::error_code ec;
  std::string lower;  // reused: most names of a shared folder are looked at and passed over
  for (fs::directory_iterator it(PathFromUtf8(folder_), ec), end; !ec && it != end; it.increment(ec)) {
    // The first name of each lower case in the folder's order is the one a
    // lookup finds, as ResolvePath would.
    if (everything_) {
      std::string name = FileNameOf(it->path());
      firstOfCase_.emplace(ToLower(name), name);
      exact_.insert(std::move(name));
      continue;
    }
    [&](const auto& native) {
      if constexpr (sizeof(native[0]) == 1) {  // names as UTF-8 bytes: lowered without a copy of their own
        const auto slash = native.find_last_of(fs::path::preferred_separator);
        lower.assign(native, slash == native.npos ? 0 : slash + 1);
        for (char& c : lower)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      } else {
        lower = ToLower(FileNameOf(it->path()));
      }
    }(it->path().native());
    auto found = firstOfCase_.find(lower);
    if (found == firstOfCase_.end()) continue;
    std::string name = FileNameOf(it->path());
    if (found->second.empty()) found->second = name;
    if (wanted_.count(name)) exact_.insert(std::move(name));
  }
  listed_ = true;
}

bool FolderListing::FileExists(const std::string& name) const {
  const bool single = !name.empty() && name != "." && name != ".." &&
                      name.find_first_of(std::string("/") + platform::Separator()) == std::string::npos;
  if (!listed_ || !single || (!everything_ && !wanted_.count(name))) return vorn::FileExists(folder_ + name);
  if (exact_.count(name)) return vorn::FileExists(folder_ + name);
  auto found = firstOfCase_.find(ToLower(name));
  return found != firstOfCase_.end() && !found->second.empty() && vorn::FileExists(folder_ + found->second);
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(PathFromUtf8(ResolvePath(path)), ec);
}

LockFileWaiter::LockFileWaiter(std::string path, int waitMs)
    : path_(std::move(path)), deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs)) {}

LockFileWaiter::Try LockFileWaiter::Poll() {
  Try t;
  t.lock = platform::TryLockFile(path_, &t.state);
  t.done = t.lock || t.state != platform::InstanceLock::HeldElsewhere || std::chrono::steady_clock::now() >= deadline_;
  return t;
}

namespace {
thread_local const LockPause* lockPause = nullptr;
}  // namespace

PausingLockWaits::PausingLockWaits(LockPause pause) : pause_(std::move(pause)), outer_(lockPause) {
  lockPause = &pause_;
}
PausingLockWaits::~PausingLockWaits() { lockPause = outer_; }

LockFileWaiter::Try LockFileWaiter::Wait() {
  for (;;) {
    Try t = Poll();
    if (t.done) return t;
    if (lockPause && *lockPause) (*lockPause)(10);
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::unique_ptr<platform::FileLock> LockFileWaiting(const std::string& path, int waitMs, platform::InstanceLock* state) {
  LockFileWaiter::Try t = LockFileWaiter(path, waitMs).Wait();
  *state = t.state;
  return std::move(t.lock);
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(PathFromUtf8(ResolvePath(path)), ec);
}

std::optional<LocalDateTime> FileModified(const std::string& path) {
  auto t = platform::FileModifiedTime(ResolvePath(path));
  if (!t) return std::nullopt;
  return platform::ToLocalTime(*t);
}

bool SetFileModified(const std::string& path, const LocalDateTime& t) {
  auto moment = FromLocalTime(t);
  return moment && platform::SetFileModifiedTime(ResolvePath(path), *moment);
}

std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t limit, std::size_t lineEnds) {
  std::error_code ec;
  fs::path p = PathFromUtf8(ResolvePath(path));
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  constexpr std::size_t kChunk = 64 * 1024;
  std::string bytes;
  std::size_t seen = 0;
  while (bytes.size() < limit && seen < lineEnds) {
    std::size_t start = bytes.size();
    bytes.resize(start + std::min(kChunk, limit - start));
    in.read(bytes.data() + start, static_cast<std::streamsize>(bytes.size() - start));
    bytes.resize(start + static_cast<std::size_t>(in.gcount()));
    if (lineEnds != static_cast<std::size_t>(-1))
      seen += static_cast<std::size_t>(std::count_if(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(),
                                                     [](char c) { return c == '\r' || c == '\n'; }));
    if (!in) break;
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

namespace {

constexpr char kTemporaryMark[] = ".vornfe-";
constexpr char kTemporaryEnd[] = ".tmp";

// target + ".vornfe-" + a name no other process or thread picks: 128 random
// bits, with a counter in case the random source repeats itself.
std::string TemporaryName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  char text[64];
  std::snprintf(text, sizeof text, "%08x%08x%08x%08x-%x", random(), random(), random(), random(), counter++);
  return target + kTemporaryMark + text + kTemporaryEnd;
}

// Temporaries of earlier saves of `target` that were killed before their
// rename; a save still running holds its own and keeps it.
void RemoveAbandonedTemporaries(const fs::path& target) {
  std::string prefix = Utf8FromPath(target.filename()) + kTemporaryMark;
  std::error_code ec;
  fs::path folder = target.parent_path();
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = Utf8FromPath(it->path().filename());
    if (StartsWith(name, prefix) && EndsWith(name, kTemporaryEnd)) platform::RemoveAbandonedTemporary(Utf8FromPath(it->path()));
  }
}

bool ReplaceFile(const std::string& path, const platform::NewContents& contents, WriteFailure* failure) {
  using platform::FileProblem;
  auto fail = [failure](platform::FileError error, LeftBehind left = LeftBehind::OldBytes) {
    if (failure) *failure = {error, left};
    return false;
  };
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
  if (fs::is_directory(tp, ec)) return fail({FileProblem::Other, 0});
  bool exists = fs::exists(tp, ec);
  if (exists && platform::IsReadOnlyFile(target)) return fail({FileProblem::ReadOnly, 0});
  fs::path folder = tp.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) return fail({FileProblem::NoFolder, 0});
  // The bytes about to go are handed to the history first; a failure there
  // is noted by the save's scope and never stops the save. The history's
  // hold lasts until the file is replaced.
  const auto held = KeepBeforeReplacing(target);

  RemoveAbandonedTemporaries(tp);
  for (int attempt = 0; attempt < 16; ++attempt) {
    platform::FileError error;
    switch (platform::ReplaceThroughTemporary(target, TemporaryName(target), contents, &error)) {
      case platform::ReplaceOutcome::Replaced:
        return true;
      case platform::ReplaceOutcome::NameTaken:
        continue;
      case platform::ReplaceOutcome::Failed:
        return fail(error);
      case platform::ReplaceOutcome::NotCreated:
        // Only a folder that refuses this user a new file is gone round, by
        // writing the file itself. After a full disk or quota that write
        // would be the next thing to run out.
        if (error.problem != FileProblem::Denied || !exists || !fs::is_regular_file(tp, ec)) return fail(error);
        switch (platform::WriteInPlace(target, contents, &error)) {
          case platform::InPlaceOutcome::Written:
            return true;
          case platform::InPlaceOutcome::OldKept:
            return fail(error);
          case platform::InPlaceOutcome::NewKept:
            return fail(error, LeftBehind::NewBytes);
          case platform::InPlaceOutcome::Damaged:
            return fail(error, LeftBehind::Unknown);
        }
        return fail(error, LeftBehind::Unknown);
    }
  }
  return fail({FileProblem::Other, 0});
}

}  // namespace

std::string FileProblemText(const platform::FileError& error) {
  using platform::FileProblem;
  switch (error.problem) {
    case FileProblem::ReadOnly:
      return "read-only";
    case FileProblem::NoSpace:
      return "no space";
    case FileProblem::Denied:
      return "permission denied";
    case FileProblem::InUse:
      return "in use by another program";
    case FileProblem::NoFolder:
      return "no such folder";
    case FileProblem::TooLarge:
      return "too large";
    case FileProblem::Unreadable:
      return "cannot be read";
    case FileProblem::None:
    case FileProblem::Other:
      break;
  }
  return error.code != 0 ? platform::SystemErrorText(error.code) : "cannot be written";
}

bool WriteFileBytes(const std::string& path, std::string_view bytes, WriteFailure* failure) {
  return ReplaceFile(path, {bytes, std::nullopt}, failure);
}

bool CopyFileOver(const std::string& from, const std::string& to, WriteFailure* failure, std::size_t limit) {
  auto fail = [failure](platform::FileProblem problem) {
    if (failure) *failure = {{problem, 0}, LeftBehind::OldBytes};
    return false;
  };
  std::string source = ResolvePath(from);
  // A copy is whole or not made: what is read is the whole file or too much.
  if (auto length = FileLength(source); length && *length > limit) return fail(platform::FileProblem::TooLarge);
  auto bytes = ReadFileBytes(source, limit == kNoLimit ? kNoLimit : limit + 1);
  if (!bytes) return fail(platform::FileProblem::Unreadable);
  if (bytes->size() > limit) return fail(platform::FileProblem::TooLarge);
  // The moment itself, not its wall-clock time, so every date the file system
  // holds is kept; without it the copy is not made rather than stamped "now".
  auto stamp = platform::FileModifiedTime(source);
  if (!stamp) return fail(platform::FileProblem::Unreadable);
  return ReplaceFile(to, {*bytes, stamp}, failure);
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
