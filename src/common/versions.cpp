/*
 * Decides, just before a save replaces a file, whether its old bytes go to the sink and under
 * which writer. Scopes form a stack per thread, linked from `innermost` through `outer_`: making
 * one pushes it and destroying it pops it, so they must end in reverse order on the thread that
 * made them. KeepBeforeReplacing walks that stack once to find the writer and again to report a
 * failure.
 */
#include "common/versions.h"

#include <utility>

#include "common/files.h"

namespace vorn {
namespace {

struct WriterName {
  Writer writer;
  const char* token;
  const char* caption;
};
constexpr WriterName kWriters[] = {
    {Writer::Setup, "setup", "Setup dialog"},
    {Writer::VideoSetup, "video", "Video Setup dialog"},
    {Writer::GlideSetup, "glide", "Glide Setup dialog"},
    {Writer::ControllerSetup, "controller", "Controller Setup dialog"},
    {Writer::StartUp, "startup", "Start-up (new emulator release)"},
    {Writer::LaunchCopy, "launch", "Launch (the game's controller file)"},
    {Writer::Restore, "restore", "Restore"},
};

VersionSink* sink = nullptr;
thread_local KeepingVersions* innermost = nullptr;
thread_local bool keeping = false;  // the sink's own saves keep nothing

}  // namespace

const char* WriterToken(Writer writer) {
  for (const auto& w : kWriters)
    if (w.writer == writer) return w.token;
  return "unknown";
}

std::optional<Writer> WriterFromToken(std::string_view token) {
  for (const auto& w : kWriters)
    if (token == w.token) return w.writer;
  return std::nullopt;
}

const char* WriterCaption(Writer writer) {
  for (const auto& w : kWriters)
    if (w.writer == writer) return w.caption;
  return "";
}

VersionSink* SetVersionSink(VersionSink* s) { return std::exchange(sink, s); }

KeepingVersions::KeepingVersions(std::string appPath, Writer writer)
    : appPath_(std::move(appPath)), writer_(writer), outer_(innermost) {
  innermost = this;
}

KeepingVersions::KeepingVersions() : outer_(innermost) { innermost = this; }

KeepingVersions::~KeepingVersions() { innermost = outer_; }

std::unique_ptr<VersionHold> KeepBeforeReplacing(const std::string& path) {
  if (!sink || keeping) return nullptr;
  const KeepingVersions* outermost = nullptr;
  // Runs from the inside out without stopping, so the last match is the outermost: a Restore scope
  // inside a Setup scope records Setup. Scopes that only listen are passed over.
  for (const KeepingVersions* k = innermost; k; k = k->outer_)
    if (k->writer_) outermost = k;
  if (!outermost) return nullptr;
  // Held before the length is read: a save of a new file is kept by the next.
  auto hold = sink->Hold(outermost->appPath_, path);
  auto length = FileLength(path);
  if (!length) return hold;  // nothing there yet: nothing to lose
  bool kept = false;
  if (hold && *length <= kLargestKeptFile) {
    // The file may have grown since its length was taken, so the bytes read are measured again;
    // asking for one more than the limit lets the excess show.
    if (auto bytes = ReadFileBytes(path, static_cast<std::size_t>(kLargestKeptFile) + 1)) {
      keeping = true;
      kept = bytes->size() <= kLargestKeptFile && sink->Keep(outermost->appPath_, path, *bytes, *outermost->writer_);
      keeping = false;
    }
  }
  // Also reached without a hold, or when the file was too long or unreadable.
  if (!kept)
    for (KeepingVersions* k = innermost; k; k = k->outer_) k->notKept_.push_back(path);
  return hold;
}

std::string NotKeptNote(const std::vector<std::string>& notKept) {
  if (notKept.empty()) return {};
  std::string names;
  for (std::size_t i = 0; i < notKept.size(); ++i) {
    // Gives "a", "a and b" or "a, b and c".
    if (i > 0) names += i + 1 == notKept.size() ? " and " : ", ";
    names += notKept[i];
  }
  return "The previous contents of " + names + " could not be kept in the history.";
}

}  // namespace vorn
