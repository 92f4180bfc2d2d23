#include "history/history.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/convert.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "history/diff.h"

namespace fs = std::filesystem;

namespace vorn {
namespace {

constexpr char kFolderFile[] = "folder";
constexpr char kNameFile[] = "name";
// Held while a version is numbered, written and the bounds applied: two
// launchers saving at once would otherwise number two versions alike.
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

// A name a restore may write: a file of the folder or of its "cfg" folder.
bool WritableName(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = name.find('/', start);
    parts.push_back(name.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (parts.size() > 2 || (parts.size() == 2 && ToLower(parts[0]) != "cfg")) return false;
  for (const auto& p : parts)
    if (p.empty() || p == "." || p == ".." || p.find_first_of("\\:") != std::string::npos) return false;
  return true;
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

std::optional<std::uint64_t> VersionId(const std::string& fileName) {
  if (!EndsWith(fileName, kVersionEnd)) return std::nullopt;
  std::string digits = fileName.substr(0, fileName.size() - (sizeof kVersionEnd - 1));
  if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoull(digits);
}

// The versions in one file's folder, oldest first; a temporary a killed
// save left there is none of them.
std::vector<StoredVersion> StoredVersions(const fs::path& fileFolder) {
  std::vector<StoredVersion> out;
  std::error_code ec;
  for (fs::directory_iterator it(fileFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    auto id = VersionId(Utf8FromPath(it->path().filename()));
    if (!id) continue;
    auto length = it->file_size(fileError);
    if (fileError) continue;
    out.push_back({*id, Utf8FromPath(it->path()), length});
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return out;
}

std::vector<fs::path> FileFolders(const std::string& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(PathFromUtf8(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code dirError;
    if (it->is_directory(dirError)) out.push_back(it->path());
  }
  return out;
}

std::optional<std::string> ReadName(const fs::path& fileFolder) {
  return ReadFileBytes(Utf8FromPath(fileFolder / kNameFile), 4096);
}

// The header line: "<time>\t<writer>\n".
std::optional<VersionInfo> ReadInfo(const StoredVersion& stored) {
  auto head = ReadFileBytes(stored.path, 256, 1);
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

std::optional<std::string> ReadContents(const std::string& path) {
  auto bytes = ReadFileBytes(path, static_cast<std::size_t>(-1));
  if (!bytes) return std::nullopt;
  std::size_t end = bytes->find('\n');
  if (end == std::string::npos) return std::nullopt;
  return bytes->substr(end + 1);
}

}  // namespace

std::string VersionTimeText(const LocalDateTime& t) { return TimeText(t); }
std::string VersionDateText(const LocalDateTime& t) { return TimeText(t).substr(0, 10); }
std::string VersionClockText(const LocalDateTime& t) { return TimeText(t).substr(11); }

std::string VersionDifferences(const HistoryStore& history, const std::string& appPath, const std::string& name,
                               std::uint64_t id) {
  auto version = history.VersionBytes(appPath, name, id);
  if (!version) return "Version " + std::to_string(id) + " of " + name + " is no longer in the history.";
  std::string path = WithSeparator(appPath) + name;
  std::replace(path.begin(), path.end(), '/', platform::Separator());
  auto now = ReadFileBytes(path, static_cast<std::size_t>(-1));
  const std::string label = name + " (version " + std::to_string(id) + ")";
  if (!now) return "The file " + name + " is missing now; a restore writes it again.\n\n" +
                   UnifiedDiff(platform::FromCodePage(*version), "", label, name + " (missing)");
  std::string diff = UnifiedDiff(platform::FromCodePage(*version), platform::FromCodePage(*now), label, name + " (now)");
  if (diff.empty()) return "Version " + std::to_string(id) + " is the same as the file now.";
  return diff;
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

bool HistoryStore::Keep(const std::string& appPath, const std::string& path, std::string_view bytes, Writer writer) {
  auto name = RelativeName(appPath, path);
  if (!name) return true;  // none of the emulator's files
  if (bytes.size() > bounds_.bytesPerFolder) return false;
  const std::string folder = FolderOf(appPath);
  const fs::path fileFolder = PathFromUtf8(folder) / Hash(CaseKey(*name));
  std::error_code ec;
  fs::create_directories(fileFolder, ec);
  if (ec) return false;
  platform::InstanceLock state = platform::InstanceLock::Unavailable;
  const auto lock = LockFileWaiting(JoinPath(folder, kLockFile), kLockWaitMs, &state);
  if (!lock) return false;  // told as a version not kept
  // What the hashes stand for; the emulator folder's text is only for people.
  const std::string folderFile = JoinPath(folder, kFolderFile);
  if (ReadFileBytes(folderFile, 4096) != EmulatorFolderText(appPath)) WriteFileBytes(folderFile, EmulatorFolderText(appPath));
  const std::string nameFile = Utf8FromPath(fileFolder / kNameFile);
  if (auto held = ReadName(fileFolder)) {
    if (CaseKey(*held) != CaseKey(*name)) return false;  // another name with the same hash
  } else if (!WriteFileBytes(nameFile, *name)) {
    return false;
  }

  std::vector<StoredVersion> mine = StoredVersions(fileFolder);
  std::vector<StoredVersion> all;
  for (const fs::path& f : FileFolders(folder)) {
    auto stored = StoredVersions(f);
    all.insert(all.end(), stored.begin(), stored.end());
  }
  std::optional<std::string> newest;
  if (!mine.empty()) newest = ReadContents(mine.back().path);
  // Bytes the newest version holds already are not kept again; the bounds are
  // still applied, as a save killed before it pruned may have left one too many.
  if (!newest || *newest != bytes) {
    std::uint64_t id = 1;
    for (const auto& v : all) id = std::max(id, v.id + 1);
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "%012llu%s", static_cast<unsigned long long>(id), kVersionEnd);
    const std::string versionPath = Utf8FromPath(fileFolder / fileName);
    std::string record = TimeText(CurrentClock().Now()) + "\t" + WriterToken(writer) + "\n";
    record.append(bytes);
    if (!WriteFileBytes(versionPath, record)) return false;
    mine.push_back({id, versionPath, record.size()});
    all.push_back(mine.back());
  }

  // Oldest first out: this file's beyond the count, then the folder's beyond
  // its size, never this file's newest.
  auto drop = [&](const StoredVersion& v) {
    DeleteFile(v.path);
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& a) { return a.path == v.path; }), all.end());
  };
  while (mine.size() > bounds_.versionsPerFile) {
    drop(mine.front());
    mine.erase(mine.begin());
  }
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  std::uintmax_t total = 0;
  for (const auto& v : all) total += v.length;
  const std::string keptNewest = mine.empty() ? std::string() : mine.back().path;
  for (std::size_t i = 0; total > bounds_.bytesPerFolder && i < all.size();) {
    if (all[i].path == keptNewest) {
      ++i;
      continue;
    }
    const StoredVersion oldest = all[i];  // drop() reorders `all`
    total -= oldest.length;
    drop(oldest);
  }
  return true;
}

std::vector<HistoryFile> HistoryStore::Files(const std::string& appPath) const {
  std::vector<HistoryFile> out;
  for (const fs::path& f : FileFolders(FolderOf(appPath))) {
    auto name = ReadName(f);
    if (!name) continue;
    HistoryFile file{*name, {}};
    for (const auto& stored : StoredVersions(f))
      if (auto info = ReadInfo(stored)) file.versions.insert(file.versions.begin(), *info);
    if (!file.versions.empty()) out.push_back(std::move(file));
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
  for (const auto& stored : StoredVersions(fileFolder))
    if (stored.id == id) return ReadContents(stored.path);
  return std::nullopt;
}

RestoreResult HistoryStore::Restore(const std::string& appPath, const std::string& name, std::uint64_t id) {
  RestoreResult result;
  auto file = FindFile(appPath, name);
  if (!file || !WritableName(file->name)) return result;
  auto bytes = VersionBytes(appPath, file->name, id);
  if (!bytes) {
    result.outcome = RestoreOutcome::UnknownVersion;
    return result;
  }
  std::string target = WithSeparator(appPath) + file->name;
  std::replace(target.begin(), target.end(), '/', platform::Separator());
  result.path = ResolvePath(target);
  // What the file holds now becomes a version first, so the restore can be undone.
  KeepingVersions keeping(appPath, Writer::Restore);
  VersionSink* previous = SetVersionSink(this);
  const bool written = WriteFileBytes(target, *bytes);
  SetVersionSink(previous);
  result.notKept = keeping.NotKept();
  result.outcome = written ? RestoreOutcome::Restored : RestoreOutcome::NotWritten;
  return result;
}

}  // namespace vorn
