/*
 * Turns the two history requests into text and an exit status and prints nothing itself; the
 * caller does that. Listing flattens the store's per-file version lists into one sequence.
 * Restoring checks the version text, leaves the work to the store and puts its outcome into words.
 * Both start from status 0 and change it only on failure.
 */
#include "history/history_cli.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/convert.h"
#include "common/versions.h"

namespace vorn {

CommandOutput ListHistory(const HistoryStore& history, const std::string& appPath) {
  CommandOutput result;
  std::string problem;
  // Files that could still be read are dropped when there is a problem, so a partial list is never
  // printed as if it were whole.
  const auto files = history.Files(appPath, &problem);
  if (!problem.empty()) {
    result.status = 1;
    result.err = "vornfe: " + problem + "\n";
    return result;
  }
  // Ids count up across the emulator folder's files: their order is the order of the saves.
  std::vector<std::pair<const HistoryFile*, const VersionInfo*>> lines;
  // The pairs point into `files`, which must outlive them.
  for (const auto& file : files)
    for (const auto& v : file.versions) lines.emplace_back(&file, &v);
  // Versions are newest first only within a file: ids 7 and 3 of one file and 5 of another come
  // out as 7, 5, 3.
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.second->id > b.second->id; });
  for (const auto& [file, v] : lines)
    result.out += file->name + "\t" + std::to_string(v->id) + "\t" + VersionTimeText(v->time) + "\t" +
                  (v->writer ? WriterToken(*v->writer) : "unknown") + "\n";
  return result;
}

CommandOutput RestoreFromCommandLine(HistoryStore& history, const std::string& appPath, const std::string& file,
                                     const std::string& versionText, bool force) {
  CommandOutput result;
  // 0 stands for text that yields no number, so a typed 0 is turned down the same way and never
  // reaches the store.
  const std::uint64_t id = ParseCommandNumber(versionText, 999999999999999999ull).value_or(0);
  if (id == 0) {
    result.status = 2;
    result.err = "vornfe: --restore needs a version id from --history, not '" + versionText + "'\n";
    return result;
  }
  RestoreResult restored = history.Restore(appPath, file, id, force);
  switch (restored.outcome) {
    case RestoreOutcome::UnknownFile:
      result.status = 1;
      result.err = "vornfe: the history holds no file '" + file + "' of " + appPath + "\n";
      break;
    case RestoreOutcome::UnknownVersion:
      result.status = 1;
      result.err = "vornfe: the history of '" + file + "' holds no version " + versionText + "\n";
      break;
    case RestoreOutcome::NotWritten:
      result.status = 1;
      result.err = "vornfe: " + restored.path + " could not be written (" + restored.reason + ").\n";
      break;
    case RestoreOutcome::NotKept:
      result.status = 1;
      result.err = "vornfe: nothing was restored: what " + restored.path + " holds now cannot be kept in the history (" +
                   restored.reason + "); --force restores all the same and loses it.\n";
      break;
    case RestoreOutcome::Unreadable:
      result.status = 1;
      result.err = "vornfe: " + restored.reason + "\n";
      break;
    case RestoreOutcome::Restored:
      result.out = "Restored version " + versionText + " of " + restored.path + "\n";
      break;
  }
  // A forced restore that lost the file's contents still ends with status 0; only this note on
  // standard error tells of it.
  if (std::string note = NotKeptNote(restored.notKept); !note.empty()) result.err += "vornfe: " + note + "\n";
  return result;
}

}  // namespace vorn
