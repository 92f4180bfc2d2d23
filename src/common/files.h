#pragma once
// File access for the whole launcher. Every name is looked up as Windows
// would find it: where the file system tells case apart and the exact name is
// missing, each component is matched without regard to case.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// One folder read once for many FileExists lookups in it: a name missing in
// its exact case costs no further pass over the folder. Given the names that
// will be asked for, only those are kept, so a folder of 100,000 files costs
// one pass and no memory in proportion to its size; any other name is looked
// up on its own.
class FolderListing {
 public:
  explicit FolderListing(const std::string& folder);
  FolderListing(const std::string& folder, const std::vector<std::string>& wanted);
  // FileExists(folder + name).
  bool FileExists(const std::string& name) const;

 private:
  void Read(const std::vector<std::string>* wanted);

  std::string folder_;  // ending in the separator
  bool listed_ = false;
  bool everything_ = false;                 // every name kept, not only the wanted ones
  std::unordered_set<std::string> wanted_;  // as given; other names are looked up on their own
  std::unordered_set<std::string> exact_;   // names present as they stand
  std::unordered_map<std::string, std::string> firstOfCase_;  // lower-cased -> first such name in folder order
};
bool IsDirectory(const std::string& path);
// platform::TryLockFile, tried again for up to `waitMs` while another
// process holds the file; a name that is no file (a FIFO...) is never waited
// on. Poll it from a timer, or call Wait on a thread that may block.
class LockFileWaiter {
 public:
  LockFileWaiter(std::string path, int waitMs);
  // One try. Done once the lock is had, cannot be had, or the time is up;
  // until then `lock` is null and the caller tries again a little later.
  struct Try {
    bool done = false;
    std::unique_ptr<platform::FileLock> lock;
    platform::InstanceLock state = platform::InstanceLock::Unavailable;  // the try's answer
  };
  Try Poll();
  // Tries every 10 ms until done, pausing between tries as the thread's
  // PausingLockWaits says, else sleeping.
  Try Wait();

 private:
  std::string path_;
  std::chrono::steady_clock::time_point deadline_;
};
// What a wait for a lock does between tries, for `ms` milliseconds.
using LockPause = std::function<void(int ms)>;
// While it lives, every blocking wait for a lock on this thread (the
// history's, taken deep inside a save) pauses with `pause` instead of
// sleeping, so a window waiting on it keeps its event loop running.
class PausingLockWaits {
 public:
  explicit PausingLockWaits(LockPause pause);
  ~PausingLockWaits();
  PausingLockWaits(const PausingLockWaits&) = delete;
  PausingLockWaits& operator=(const PausingLockWaits&) = delete;

 private:
  LockPause pause_;
  const LockPause* outer_;
};
// LockFileWaiter's Wait; `state` tells the last try's answer.
std::unique_ptr<platform::FileLock> LockFileWaiting(const std::string& path, int waitMs, platform::InstanceLock* state);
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
