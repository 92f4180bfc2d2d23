#pragma once
// File access for the whole launcher. Every name is looked up as Windows
// would find it: where the file system tells case apart and the exact name is
// missing, each component is matched without regard to case.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.h"
#include "common/platform/platform.h"

namespace vorn {

// Paths in memory are UTF-8; these convert to and from std::filesystem
// without the platform's narrow encoding getting in between.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// The existing path that `path` names, component by component without regard
// to case; components that match nothing are kept as given (so a write to a
// new file lands in the existing folder of the other case).
std::string ResolvePath(const std::string& path);

// True when the length of the file can be read and is above zero.
bool FileExists(const std::string& path);
bool PathExists(const std::string& path);  // file or folder, any length

// One folder's names, read once, for many FileExists lookups in it: a name
// missing in its exact case costs no further pass over the folder.
class FolderListing {
 public:
  explicit FolderListing(const std::string& folder);
  // FileExists(folder + name).
  bool FileExists(const std::string& name) const;

 private:
  std::string folder_;  // ending in the separator
  bool listed_ = false;
  std::vector<std::string> names_;                           // as they stand, sorted
  std::vector<std::pair<std::string, std::string>> lower_;  // lower-cased -> first such name, sorted
};
bool IsDirectory(const std::string& path);
std::optional<std::uintmax_t> FileLength(const std::string& path);
std::optional<LocalDateTime> FileModified(const std::string& path);
bool SetFileModified(const std::string& path, const LocalDateTime& t);

// A bound far above any file the launcher reads: a reader takes what stands
// before it, so a huge file in place of a small one costs neither time nor
// memory in proportion to its size.
inline constexpr std::size_t kReadLimit = 4u << 20;

// Raw bytes of a file, at most `limit` of them, ending early once the bytes
// read hold `lineEnds` CR or LF characters; nullopt when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t limit = kReadLimit,
                                         std::size_t lineEnds = static_cast<std::size_t>(-1));

// What the target of a write that failed holds since.
enum class LeftBehind {
  OldBytes,  // it is as it was (or still missing)
  NewBytes,  // the new bytes are in place, but stamping or syncing them failed
  Unknown,   // a write in place failed part way and could not be undone
};

// Why a write or a copy did not happen, and what it left.
struct WriteFailure {
  platform::FileError error;
  LeftBehind left = LeftBehind::OldBytes;
};

// A few words a message can give for the reason: "read-only", "no space"...
std::string FileProblemText(const platform::FileError& error);

// Replaces the file with `bytes`: a temporary file beside it, created
// exclusively under a name no other process picks, is written, synced and
// renamed over it, and the folder synced; so a crash, a kill or a second save
// at the same moment leaves the old or a new file whole. Temporaries that
// earlier saves of it left behind are removed. A writable file in a folder
// that refuses this user a new file is written in place instead, its new
// length reserved first; never after a full disk or quota. A read-only
// target, or a failure at any step, returns false with the reason in
// `failure`, and leaves the old bytes (what `failure` says otherwise). The
// folder is never created.
bool WriteFileBytes(const std::string& path, std::string_view bytes, WriteFailure* failure = nullptr);

inline constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

// Copies `from` over `to`, replacing it as WriteFileBytes does and keeping the
// source's modification time. A source longer than `limit` bytes is not
// copied. A read-only target stays as it was; the folder of `to` is never
// created. Returns false when nothing was copied.
bool CopyFileOver(const std::string& from, const std::string& to, WriteFailure* failure = nullptr,
                  std::size_t limit = kNoLimit);
// A missing file counts as deleted.
bool DeleteFile(const std::string& path);

// Names (not paths) of the files in `folder` matching `pattern` ("*" and "?"
// wildcards, case-insensitive as on Windows), in a stable sorted order.
std::vector<std::string> ListDirectory(const std::string& folder, const std::string& pattern);

bool WildcardMatch(const std::string& pattern, const std::string& text, bool ignoreCase);

// Joins a folder ending in the separator (or not) with a relative name.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace vorn
