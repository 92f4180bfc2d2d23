#include "history/history.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <queue>
#include <set>
#include <system_error>

#include "common/convert.h"
#include "common/emulator.h"
#include "common/files.h"
#include "common/gamefiles.h"
#include "common/platform/platform.h"
#include "history/diff.h"

namespace fs = std::filesystem;

namespace vorn {
namespace {

constexpr char kFolderFile[] = "folder";
constexpr char kNameFile[] = "name";
// Held from before a file is read to be kept until it is replaced, and while
// versions are numbered and pruned: two saves at once would otherwise number
// two versions alike, or both keep the same old bytes.
constexpr char kLockFile[] = "lock";
constexpr int kLockWaitMs = 2000;
constexpr char kVersionEnd[] = ".version";

// FNV-1a, 64 bits, as 16 hex digits: a key no text can turn into a path.
std::string Hash(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// Where names differ only by case they name one file.
std::string CaseKey(const std::string& text) { return platform::CaseSensitiveFileSystem() ? text : ToLower(text); }

std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != platform::Separator()) folder += platform::Separator();
  return folder;
}

std::string EmulatorFolderText(const std::string& appPath) { return WithSeparator(ResolvePath(appPath)); }

// "cfg/<game>_vorn.cfg" for a file inside the emulator folder; nullopt outside it.
std::optional<std::string> RelativeName(const std::string& appPath, const std::string& path) {
  const std::string folder = EmulatorFolderText(appPath);
  if (path.size() <= folder.size() || CaseKey(path.substr(0, folder.size())) != CaseKey(folder)) return std::nullopt;
  std::string name = path.substr(folder.size());
  std::replace(name.begin(), name.end(), platform::Separator(), '/');
  return name;
}

std::string TimeText(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

struct StoredVersion {
  std::uint64_t id;
  std::string path;
  std::uintmax_t length;  // on disk, the header line included
};

// The header line is far shorter: "<time>\t<writer>\n".
constexpr std::uintmax_t kHeaderMost = 256;
// Ids are written with 12 digits; a longer one is planted or damaged and
// passed over, and the last id that counts is never followed.
constexpr std::size_t kIdDigitsMost = 17;
constexpr std::uint64_t kLargestId = 99999999999999999ull;
// A killed save's temporary: "<id>.version.vornfe-<random>.tmp".
constexpr char kTemporaryMark[] = ".version.vornfe-";
constexpr char kTemporaryEnd[] = ".tmp";
constexpr auto kTemporaryAge = std::chrono::minutes(1);

std::optional<std::uint64_t> VersionId(const std::string& fileName) {
  if (!EndsWith(fileName, kVersionEnd)) return std::nullopt;
  std::string digits = fileName.substr(0, fileName.size() - (sizeof kVersionEnd - 1));
  if (digits.empty() || digits.size() > kIdDigitsMost || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  // Ids start at 1: a 0 was never a save's, and no command line can name it.
  const std::uint64_t id = std::stoull(digits);
  if (id == 0) return std::nullopt;
  return id;
}

std::string CannotBeRead(const std::string& path, const std::error_code& ec) {
  return path + " cannot be read (" +
         (ec == std::errc::permission_denied ? std::string("permission denied") : ec.message()) + ")";
}

// A small file of the history: the name file, a version's header. One that
// is there and cannot be read is told in `problem`, and so is its folder
// when this user may not look inside it.
std::optional<std::string> ReadSmall(const fs::path& path, std::size_t limit, std::size_t lineEnds,
                                     std::string* problem) {
  auto bytes = ReadFileBytes(Utf8FromPath(path), limit, lineEnds);
  if (bytes || !problem || !problem->empty()) return bytes;
  std::error_code ec;
  const bool there = fs::is_regular_file(path, ec);
  if (there || ec == std::errc::permission_denied)
    *problem = CannotBeRead(Utf8FromPath(there ? path : path.parent_path()),
                            std::make_error_code(std::errc::permission_denied));
  return bytes;
}

struct StoredFile {
  fs::path folder;
  std::string name;
  std::vector<StoredVersion> versions;  // oldest first
  std::size_t first = 0;                // versions before it are dropped
  std::uintmax_t bytes = 0;             // of the versions from `first` on
};

bool IsTemporary(const std::string& fileName) {
  std::size_t mark = fileName.find(kTemporaryMark);
  return mark != std::string::npos && mark > 0 && EndsWith(fileName, kTemporaryEnd);
}

// One pass over a file's folder: its versions, oldest first. A version too
// long for the bound was never written by a save and is passed over as
// damaged (reading it would cost its length); a temporary a killed save left
// a minute ago or more is removed when `sweep`.
std::vector<StoredVersion> ListVersions(const fs::path& fileFolder, std::uintmax_t bound, bool sweep,
                                        std::string* problem) {
  std::vector<StoredVersion> out;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  fs::directory_iterator it(fileFolder, ec), end;
  if (ec && ec != std::errc::no_such_file_or_directory && problem && problem->empty())
    *problem = CannotBeRead(Utf8FromPath(fileFolder), ec);
  for (; !ec && it != end; it.increment(ec)) {
    // The type the listing gave, so one status a version: its length.
    std::error_code fileError;
    if (it->is_symlink(fileError) || !it->is_regular_file(fileError)) continue;
    const std::string fileName = Utf8FromPath(it->path().filename());
    if (auto id = VersionId(fileName)) {
      auto length = it->file_size(fileError);
      if (fileError || length > bound + kHeaderMost) continue;
      out.push_back({*id, Utf8FromPath(it->path()), length});
    } else if (sweep && IsTemporary(fileName)) {
      auto written = it->last_write_time(fileError);
      if (!fileError && now - written >= kTemporaryAge) platform::RemoveAbandonedTemporary(Utf8FromPath(it->path()));
    }
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return out;
}

// Every kept file of one emulator folder's history, in one listing of it and
// one of each file's folder; names the history does not keep are left out.
std::vector<StoredFile> ListFiles(const std::string& folder, std::uintmax_t bound, bool sweep, std::string* problem) {
  std::vector<StoredFile> out;
  std::error_code ec;
  fs::directory_iterator it(PathFromUtf8(folder), ec), end;
  if (ec && ec != std::errc::no_such_file_or_directory && problem && problem->empty()) *problem = CannotBeRead(folder, ec);
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code dirError;
    if (it->is_symlink(dirError) || !it->is_directory(dirError)) continue;
    auto name = ReadSmall(it->path() / kNameFile, 4096, static_cast<std::size_t>(-1), problem);
    if (!name || !IsKeptName(*name)) continue;
    StoredFile file{it->path(), *name, ListVersions(it->path(), bound, sweep, problem)};
    for (const auto& v : file.versions) file.bytes += v.length;
    out.push_back(std::move(file));
  }
  return out;
}

// The header line: "<time>\t<writer>\n".
std::optional<VersionInfo> ReadInfo(const StoredVersion& stored, std::string* problem) {
  auto head = ReadSmall(PathFromUtf8(stored.path), kHeaderMost, 1, problem);
  if (!head) return std::nullopt;
  std::size_t end = head->find('\n');
  std::size_t tab = head->find('\t');
  if (end == std::string::npos || tab == std::string::npos || tab > end) return std::nullopt;
  VersionInfo info;
  info.id = stored.id;
  LocalDateTime& t = info.time;
  if (std::sscanf(head->c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) != 6)
    return std::nullopt;
  info.writer = WriterFromToken(std::string_view(*head).substr(tab + 1, end - tab - 1));
  info.size = stored.length - (end + 1);
  return info;
}

// A version's bytes; nullopt when it cannot be read or is longer than any
// version a save writes.
std::optional<std::string> ReadContents(const std::string& path, std::uintmax_t bound) {
  const std::size_t most = static_cast<std::size_t>(bound + kHeaderMost);
  auto bytes = ReadFileBytes(path, most + 1);
  if (!bytes || bytes->size() > most) return std::nullopt;
  std::size_t end = bytes->find('\n');
  if (end == std::string::npos || end >= kHeaderMost) return std::nullopt;
  return bytes->substr(end + 1);
}

std::string BoundText(std::uintmax_t bytes) {
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

// The version files the bounds drop from one listing, oldest first; nullopt
// when the version just written (`keptPath`, `keptNow`) would only fit by
// pushing other files' versions out: a file that large is not kept instead.
std::optional<std::vector<std::string>> PlanPrune(std::vector<StoredFile> files, const HistoryBounds& bounds,
                                                  const std::string& keptPath, bool keptNow) {
  std::vector<std::string> drops;
  auto dropOldest = [&drops](StoredFile& f) {
    drops.push_back(f.versions[f.first].path);
    f.bytes -= f.versions[f.first].length;
    ++f.first;
  };
  std::uintmax_t total = 0;
  for (auto& f : files) {
    while (f.versions.size() - f.first > bounds.versionsPerFile) dropOldest(f);
    total += f.bytes;
  }
  // Over the folder's bound, the file whose versions take the most bytes
  // gives its oldest: a file beyond its fair share pays for itself, and the
  // others keep theirs. When the largest is the version just written, alone,
  // keeping it would take other files' versions with it.
  struct Share {
    std::uintmax_t bytes;
    std::uint64_t oldest;
    std::size_t file;
    // The most bytes first; between equals the older version.
    bool operator<(const Share& other) const {
      return bytes != other.bytes ? bytes < other.bytes : oldest > other.oldest;
    }
  };
  std::priority_queue<Share> biggest;
  auto push = [&](std::size_t i) {
    if (files[i].first < files[i].versions.size())
      biggest.push({files[i].bytes, files[i].versions[files[i].first].id, i});
  };
  for (std::size_t i = 0; i < files.size(); ++i) push(i);
  while (total > bounds.bytesPerFolder && !biggest.empty()) {
    const Share top = biggest.top();
    biggest.pop();
    StoredFile& f = files[top.file];
    if (f.versions[f.first].path == keptPath) {  // only the version just kept is left
      if (keptNow) return std::nullopt;
      continue;  // found there before: a save never removes the newest
    }
    total -= f.versions[f.first].length;
    dropOldest(f);
    push(top.file);
  }
  return drops;
}

// The history folders this thread holds the lock of: a save's hold is
// already there when the history keeps for it.
thread_local std::set<std::string> heldHere;

class FolderHold final : public VersionHold {
 public:
  FolderHold(std::string folder, std::unique_ptr<platform::FileLock> lock)
      : folder_(std::move(folder)), lock_(std::move(lock)) {
    if (lock_) heldHere.insert(folder_);
  }
  ~FolderHold() override {
    if (lock_) heldHere.erase(folder_);
  }

 private:
  std::string folder_;
  std::unique_ptr<platform::FileLock> lock_;
};

std::unique_ptr<VersionHold> TakeHold(const std::string& folder, std::string* reason) {
  if (heldHere.count(folder)) return std::make_unique<FolderHold>(folder, nullptr);
  std::error_code ec;
  fs::create_directories(PathFromUtf8(folder), ec);
  if (ec) {
    *reason = "the history folder " + folder + " cannot be made (" +
              (ec == std::errc::permission_denied ? std::string("permission denied") : ec.message()) + ")";
    return nullptr;
  }
  const std::string lockPath = JoinPath(folder, kLockFile);
  platform::InstanceLock state = platform::InstanceLock::Unavailable;
  auto lock = LockFileWaiting(lockPath, kLockWaitMs, &state);
  if (!lock) {
    switch (state) {
      case platform::InstanceLock::HeldElsewhere:
        *reason = "another launcher held the history's lock " + lockPath + " for " +
                  std::to_string(kLockWaitMs / 1000) + " seconds";
        break;
      case platform::InstanceLock::NotAFile:
        *reason = "the history's lock " + lockPath +
                  " is not a regular file but a FIFO, device, socket, folder or link; remove it";
        break;
      default:
        *reason = "the history's lock " + lockPath + " cannot be used";
    }
    return nullptr;
  }
  return std::make_unique<FolderHold>(folder, std::move(lock));
}

}  // namespace

std::string VersionTimeText(const LocalDateTime& t) { return TimeText(t); }
std::string VersionDateText(const LocalDateTime& t) { return TimeText(t).substr(0, 10); }
std::string VersionClockText(const LocalDateTime& t) { return TimeText(t).substr(11); }

bool IsKeptName(const std::string& name) {
  static const char* const kFiles[] = {emu::kCoreOptionsFile, emu::kRendererFile, emu::kGlideFile,
                                       emu::kControllerFile};
  const std::string lower = ToLower(name);
  for (const char* file : kFiles) {
    if (lower == file) return true;
    // "cfg/<game>_<file>": the game's text is a file name's part, never a path.
    const std::string ending = std::string("_") + file;
    if (StartsWith(lower, "cfg/") && EndsWith(lower, ending) && lower.size() > 4 + ending.size() &&
        IsPortableFileNamePart(name.substr(4, name.size() - 4 - ending.size())))
      return true;
  }
  return false;
}

std::string VersionDifferences(const HistoryStore& history, const std::string& appPath, const std::string& name,
                               std::uint64_t id, std::size_t mostLines) {
  auto version = history.VersionBytes(appPath, name, id);
  if (!version) return "Version " + std::to_string(id) + " of " + name + " is no longer in the history.";
  std::string path = WithSeparator(appPath) + name;
  std::replace(path.begin(), path.end(), '/', platform::Separator());
  auto now = ReadFileBytes(path, static_cast<std::size_t>(kLargestKeptFile) + 1);
  if (now && now->size() > kLargestKeptFile)
    return "The file " + name + " is larger than " + BoundText(kLargestKeptFile) + " now; no differences are shown.";
  const std::string label = name + " (version " + std::to_string(id) + ")";
  std::string text;
  if (!now) {
    text = "The file " + name + " is missing now; a restore writes it again.\n\n" +
           UnifiedDiff(platform::FromCodePage(*version), "", label, name + " (missing)");
  } else {
    text = UnifiedDiff(platform::FromCodePage(*version), platform::FromCodePage(*now), label, name + " (now)");
    if (text.empty()) return "Version " + std::to_string(id) + " is the same as the file now.";
  }
  std::size_t cut = 0, lines = 0;
  while (lines < mostLines && cut < text.size()) {
    std::size_t end = text.find('\n', cut);
    cut = end == std::string::npos ? text.size() : end + 1;
    ++lines;
  }
  if (cut < text.size()) {
    const auto rest = std::count(text.begin() + static_cast<std::ptrdiff_t>(cut), text.end(), '\n');
    text.resize(cut);
    text += "(" + std::to_string(rest) + " more lines of differences are not shown)\n";
  }
  return text;
}

std::string HistoryRoot(const std::optional<std::string>& portableStore, const std::string& dataFolder) {
  if (portableStore) {
    std::string beside = Utf8FromPath(PathFromUtf8(*portableStore).parent_path());
    return WithSeparator(JoinPath(beside, "VornFE-history"));
  }
  return WithSeparator(JoinPath(JoinPath(dataFolder, "VornFE"), "history"));
}

HistoryStore::HistoryStore(std::string root, HistoryBounds bounds) : root_(WithSeparator(std::move(root))), bounds_(bounds) {}

std::string HistoryStore::FolderOf(const std::string& appPath) const {
  return root_ + Hash(CaseKey(EmulatorFolderText(appPath)));
}

std::unique_ptr<VersionHold> HistoryStore::Hold(const std::string& appPath, const std::string& path) {
  auto name = RelativeName(appPath, path);
  if (!name || !IsKeptName(*name)) return std::make_unique<VersionHold>();  // none of the history's files
  std::string reason;
  return TakeHold(FolderOf(appPath), &reason);
}

bool HistoryStore::Keep(const std::string& appPath, const std::string& path, std::string_view bytes, Writer writer) {
  auto name = RelativeName(appPath, path);
  if (!name || !IsKeptName(*name)) return true;  // none of the history's files
  if (bytes.size() > bounds_.bytesPerFolder) return false;
  std::string reason;
  const auto hold = TakeHold(FolderOf(appPath), &reason);
  return hold && !KeepHeld(appPath, *name, bytes, writer);
}

std::optional<std::string> HistoryStore::KeepHeld(const std::string& appPath, const std::string& name,
                                                   std::string_view bytes, Writer writer) {
  if (bytes.size() > bounds_.bytesPerFolder)
    return "it is larger than the history's bound of " + BoundText(bounds_.bytesPerFolder);
  const std::string folder = FolderOf(appPath);
  const fs::path fileFolder = PathFromUtf8(folder) / Hash(CaseKey(name));
  auto notWritten = [&](const std::string& what, const platform::FileError& error) {
    return "the history's " + what + " cannot be written (" + FileProblemText(error) + ")";
  };
  std::error_code ec;
  fs::create_directories(fileFolder, ec);
  if (ec) return notWritten("folder " + Utf8FromPath(fileFolder), {platform::FileProblem::Other, ec.value()});
  // What the hashes stand for; the emulator folder's text is only for people.
  const std::string folderFile = JoinPath(folder, kFolderFile);
  WriteFailure failure;
  if (ReadFileBytes(folderFile, 4096) != EmulatorFolderText(appPath) &&
      !WriteFileBytes(folderFile, EmulatorFolderText(appPath), &failure))
    return notWritten("file " + folderFile, failure.error);
  const std::string nameFile = Utf8FromPath(fileFolder / kNameFile);
  if (auto held = ReadFileBytes(nameFile, 4096)) {
    if (CaseKey(*held) != CaseKey(name)) return "another name has its place in the history";
  } else if (!WriteFileBytes(nameFile, name, &failure)) {
    return notWritten("file " + nameFile, failure.error);
  }

  std::vector<StoredFile> files = ListFiles(folder, bounds_.bytesPerFolder, true, nullptr);
  auto mine = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.folder == fileFolder; });
  if (mine == files.end()) return "the history's file " + nameFile + " cannot be read";
  // Bytes the newest version holds already are not kept again; the bounds are
  // still applied, as a save killed before it pruned may have left one too many.
  std::string kept;
  bool keptNow = false;
  if (!mine->versions.empty()) {
    const StoredVersion& newest = mine->versions.back();
    auto info = ReadInfo(newest, nullptr);
    if (info && info->size == bytes.size() && ReadContents(newest.path, bounds_.bytesPerFolder) == bytes)
      kept = newest.path;
  }
  if (kept.empty()) {
    std::uint64_t id = 0;
    for (const auto& f : files)
      for (const auto& v : f.versions) id = std::max(id, v.id);
    if (id >= kLargestId) return "the history's version ids are used up";
    ++id;
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "%012llu%s", static_cast<unsigned long long>(id), kVersionEnd);
    kept = Utf8FromPath(fileFolder / fileName);
    std::string record = TimeText(CurrentClock().Now()) + "\t" + WriterToken(writer) + "\n";
    record.append(bytes);
    if (!WriteFileBytes(kept, record, &failure)) return notWritten("folder " + Utf8FromPath(fileFolder), failure.error);
    mine->versions.push_back({id, kept, record.size()});
    mine->bytes += record.size();
    keptNow = true;
  }
  std::optional<std::string> refused;
  auto drops = PlanPrune(files, bounds_, kept, keptNow);
  if (!drops) {
    fs::remove(PathFromUtf8(kept), ec);
    mine->bytes -= mine->versions.back().length;
    mine->versions.pop_back();
    drops = PlanPrune(files, bounds_, std::string(), false);
    refused = "it would leave no room in the history's " + BoundText(bounds_.bytesPerFolder) +
              " for the other files' versions";
  }
  for (const std::string& path : *drops) fs::remove(PathFromUtf8(path), ec);
  return refused;
}

std::vector<HistoryFile> HistoryStore::Files(const std::string& appPath, std::string* problem) const {
  std::string found;
  const std::string folder = FolderOf(appPath);
  std::vector<HistoryFile> out;
  for (const StoredFile& f : ListFiles(folder, bounds_.bytesPerFolder, false, &found)) {
    HistoryFile file{f.name, {}};
    for (auto v = f.versions.rbegin(); v != f.versions.rend(); ++v)
      if (auto info = ReadInfo(*v, &found)) file.versions.push_back(*info);
    if (!file.versions.empty()) out.push_back(std::move(file));
  }
  if (!found.empty() && problem) {
    // A history folder that cannot be searched is told as itself.
    std::error_code ec;
    fs::directory_iterator root(PathFromUtf8(root_), ec);
    *problem = ec == std::errc::permission_denied ? CannotBeRead(root_.substr(0, root_.size() - 1), ec) : found;
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return out;
}

std::optional<HistoryFile> HistoryStore::FindFile(const std::string& appPath, const std::string& name) const {
  std::string wanted = name;
  std::replace(wanted.begin(), wanted.end(), '\\', '/');
  auto files = Files(appPath);
  for (auto& f : files)
    if (f.name == wanted) return f;
  for (auto& f : files)
    if (ToLower(f.name) == ToLower(wanted)) return f;
  return std::nullopt;
}

std::optional<std::string> HistoryStore::VersionBytes(const std::string& appPath, const std::string& name,
                                                      std::uint64_t id) const {
  auto file = FindFile(appPath, name);
  if (!file) return std::nullopt;
  const fs::path fileFolder = PathFromUtf8(FolderOf(appPath)) / Hash(CaseKey(file->name));
  for (const auto& stored : ListVersions(fileFolder, bounds_.bytesPerFolder, false, nullptr))
    if (stored.id == id) return ReadContents(stored.path, bounds_.bytesPerFolder);
  return std::nullopt;
}

RestoreResult HistoryStore::Restore(const std::string& appPath, const std::string& name, std::uint64_t id,
                                    bool force) {
  RestoreResult result;
  std::string problem;
  const auto files = Files(appPath, &problem);
  std::string wanted = name;
  std::replace(wanted.begin(), wanted.end(), '\\', '/');
  auto file = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.name == wanted; });
  if (file == files.end())
    file = std::find_if(files.begin(), files.end(), [&](const auto& f) { return ToLower(f.name) == ToLower(wanted); });
  if (file == files.end()) {
    if (!problem.empty()) {
      result.outcome = RestoreOutcome::Unreadable;
      result.reason = problem;
    }
    return result;
  }
  auto bytes = VersionBytes(appPath, file->name, id);
  if (!bytes) {
    result.outcome = RestoreOutcome::UnknownVersion;
    return result;
  }
  std::string target = WithSeparator(appPath) + file->name;
  std::replace(target.begin(), target.end(), '/', platform::Separator());
  result.path = ResolvePath(target);

  // What the file holds now becomes a version first, so the restore can be
  // undone; kept and replaced under one hold, as a save does.
  std::string notKept;
  const auto hold = TakeHold(FolderOf(appPath), &notKept);
  if (hold) {
    if (auto length = FileLength(result.path)) {
      std::optional<std::string> current;
      if (*length <= bounds_.bytesPerFolder) current = ReadFileBytes(result.path, static_cast<std::size_t>(*length) + 1);
      if (*length > bounds_.bytesPerFolder || (current && current->size() > bounds_.bytesPerFolder))
        notKept = "it is larger than the history's bound of " + BoundText(bounds_.bytesPerFolder);
      else if (!current)
        notKept = "it cannot be read";
      else if (auto reason = KeepHeld(appPath, file->name, *current, Writer::Restore))
        notKept = *reason;
    }
  }
  if (!notKept.empty()) {
    if (!force) {
      result.outcome = RestoreOutcome::NotKept;
      result.reason = notKept;
      return result;
    }
    result.notKept.push_back(result.path);
  }
  WriteFailure failure;
  if (WriteFileBytes(target, *bytes, &failure)) {
    result.outcome = RestoreOutcome::Restored;
  } else {
    result.outcome = RestoreOutcome::NotWritten;
    result.reason = FileProblemText(failure.error);
  }
  return result;
}

}  // namespace vorn
