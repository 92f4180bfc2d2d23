#pragma once
// The history of the emulator's files: earlier versions, kept outside the
// emulator's folder, that a restore writes back.
//
// Layout under the root: one folder per emulator folder and in it one per
// file, each named by a hash, so no name from a game's text ever reaches the
// file system; a "folder" and a "name" file say what they are. A version is
// one file, "<id>.version": a line with its time and writer, then the bytes.
// Every one of them is written by the durable save, so a kill leaves the
// history as it was or with the new version whole. Ids count up per emulator
// folder, so the oldest version there has the smallest. Only the emulator's
// configuration files are kept: the four and their per-game copies in "cfg";
// any other name found in the history is left alone and shown nowhere.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.h"
#include "common/versions.h"

namespace vorn {

struct HistoryBounds {
  std::size_t versionsPerFile = 50;
  std::uintmax_t bytesPerFolder = 20u << 20;  // every version of one emulator folder
};

struct VersionInfo {
  std::uint64_t id = 0;
  LocalDateTime time;
  std::optional<Writer> writer;  // nullopt: written by a later launcher
  std::uintmax_t size = 0;       // the kept bytes
};

struct HistoryFile {
  std::string name;                   // relative to the emulator folder, "/" between parts
  std::vector<VersionInfo> versions;  // newest first
};

enum class RestoreOutcome {
  Restored,
  UnknownFile,
  UnknownVersion,
  NotWritten,  // the file could not be replaced; it is as it was
  NotKept,     // refused: what the file holds could not be kept first
  Unreadable,  // the history itself cannot be read
};

struct RestoreResult {
  RestoreOutcome outcome = RestoreOutcome::UnknownFile;
  std::string path;                  // the file written back, as found on disk
  std::string reason;                // why, for NotWritten, NotKept and Unreadable
  std::vector<std::string> notKept;  // its contents before could not be kept (a forced restore)
};

// "vorn.cfg", "cfg/<game>_controller.cfg"...: a name the history keeps.
bool IsKeptName(const std::string& name);

class HistoryStore : public VersionSink {
 public:
  // `root` is the history's own folder (created when first needed).
  explicit HistoryStore(std::string root, HistoryBounds bounds = {});

  // The history lock of `appPath`'s folder; a thread holding it already gets
  // a hold that changes nothing.
  std::unique_ptr<VersionHold> Hold(const std::string& appPath, const std::string& path) override;
  bool Keep(const std::string& appPath, const std::string& path, std::string_view bytes, Writer writer) override;

  // The files of `appPath` that have versions, by name. When part of the
  // history cannot be read, `problem` says which and why ("... cannot be
  // read (permission denied)") and what could be read is returned.
  std::vector<HistoryFile> Files(const std::string& appPath, std::string* problem = nullptr) const;
  // The name as the history holds it: exactly, or else without regard to case.
  std::optional<HistoryFile> FindFile(const std::string& appPath, const std::string& name) const;
  // The bytes of one version; nullopt for an unknown file or version.
  std::optional<std::string> VersionBytes(const std::string& appPath, const std::string& name,
                                          std::uint64_t id) const;
  // Writes the version back through the durable save; what the file held is
  // kept first, so a restore can itself be undone. When it cannot be kept
  // the restore is refused (NotKept), unless `force`: then it is lost.
  RestoreResult Restore(const std::string& appPath, const std::string& name, std::uint64_t id, bool force = false);

  const std::string& Root() const { return root_; }

 private:
  std::string FolderOf(const std::string& appPath) const;
  // The reason when not kept; under the lock.
  std::optional<std::string> KeepHeld(const std::string& appPath, const std::string& name, std::string_view bytes,
                                      Writer writer);
  std::string root_;
  HistoryBounds bounds_;
};

// The history's folder: beside a portable store file when there is one,
// else "VornFE/history" in the user's data folder.
std::string HistoryRoot(const std::optional<std::string>& portableStore, const std::string& dataFolder);

// "2026-12-15T14:05:09": how a version's time is recorded and printed; its
// date and clock parts as the dialog shows them.
std::string VersionTimeText(const LocalDateTime& t);
std::string VersionDateText(const LocalDateTime& t);
std::string VersionClockText(const LocalDateTime& t);

// What the dialog shows for a version: a unified diff from the version to the
// file as it is now (both read in the code page), or a sentence when they are
// the same, the file is gone or the version is unknown. Lines past
// `mostLines` are counted, not shown: a text box of millions of lines is no
// use to anyone.
std::string VersionDifferences(const HistoryStore& history, const std::string& appPath, const std::string& name,
                               std::uint64_t id, std::size_t mostLines = 20000);

}  // namespace vorn
