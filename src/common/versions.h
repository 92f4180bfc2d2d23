#pragma once
// Earlier versions of the emulator's files, kept before a save replaces them.
// The save path hands a file's bytes to one sink, set once by the launcher;
// a scope around a save names who is writing and collects what could not be
// kept. Outside any scope (the batch file, the output, the plug-in copy)
// nothing is kept.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Who replaced a file.
enum class Writer { Setup, VideoSetup, GlideSetup, ControllerSetup, StartUp, LaunchCopy, Restore };
// One word each, as the history records it and the command line prints it.
const char* WriterToken(Writer writer);
std::optional<Writer> WriterFromToken(std::string_view token);
// What a person reads: the dialog, start-up, the launch's copy.
const char* WriterCaption(Writer writer);

// A file above this length is not kept (nor read to keep it).
inline constexpr std::uintmax_t kLargestKeptFile = 20u << 20;

// What a save holds from before it reads a file until it has replaced it.
class VersionHold {
 public:
  virtual ~VersionHold() = default;
};

class VersionSink {
 public:
  virtual ~VersionSink() = default;
  // Taken before `path` is read to be kept and let go once it is replaced,
  // so two saves of one file at once both keep what they replace; nullptr
  // when it cannot be had (the save goes on; nothing is kept).
  virtual std::unique_ptr<VersionHold> Hold(const std::string& appPath, const std::string& path) = 0;
  // Keeps `bytes`, what `path` (as found on disk) holds just before a save of
  // the emulator in `appPath` replaces it. True when kept, when identical to
  // the newest kept version, or when the file is none of that folder's.
  virtual bool Keep(const std::string& appPath, const std::string& path, std::string_view bytes, Writer writer) = 0;
};
// The launcher's history; nullptr keeps nothing. Returns the one it replaces.
VersionSink* SetVersionSink(VersionSink* sink);

// While one lives on this thread, every file the durable save replaces is
// handed to the sink first. In nested scopes the outermost with a writer
// names it and each hears of what was not kept; one made without a writer
// only listens (a save step that reports on behalf of its caller).
class KeepingVersions {
 public:
  KeepingVersions(std::string appPath, Writer writer);
  KeepingVersions();
  ~KeepingVersions();
  KeepingVersions(const KeepingVersions&) = delete;
  KeepingVersions& operator=(const KeepingVersions&) = delete;

  // Files (as found on disk) whose previous contents could not be kept.
  const std::vector<std::string>& NotKept() const { return notKept_; }

 private:
  friend std::unique_ptr<VersionHold> KeepBeforeReplacing(const std::string& path);
  std::string appPath_;
  std::optional<Writer> writer_;
  std::vector<std::string> notKept_;
  KeepingVersions* outer_;
};

// Called by the save path before `path` (as found on disk, or about to be
// made) is replaced; the save keeps what it returns until the file is.
[[nodiscard]] std::unique_ptr<VersionHold> KeepBeforeReplacing(const std::string& path);

// The sentence a save's message adds when a version was not kept; empty when
// all were.
std::string NotKeptNote(const std::vector<std::string>& notKept);

}  // namespace vorn
