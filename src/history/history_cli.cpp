#include "history/history_cli.h"

#include "common/convert.h"
#include "common/versions.h"

namespace vorn {

CommandOutput ListHistory(const HistoryStore& history, const std::string& appPath) {
  CommandOutput result;
  for (const auto& file : history.Files(appPath))
    for (const auto& v : file.versions)
      result.out += file.name + "\t" + std::to_string(v.id) + "\t" + VersionTimeText(v.time) + "\t" +
                    (v.writer ? WriterToken(*v.writer) : "unknown") + "\n";
  return result;
}

CommandOutput RestoreFromCommandLine(HistoryStore& history, const std::string& appPath, const std::string& file,
                                     const std::string& versionText) {
  CommandOutput result;
  const std::uint64_t id = ParseCommandNumber(versionText, 999999999999999999ull).value_or(0);
  if (id == 0) {
    result.status = 2;
    result.err = "vornfe: --restore needs a version id from --history, not '" + versionText + "'\n";
    return result;
  }
  RestoreResult restored = history.Restore(appPath, file, id);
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
      result.err = "vornfe: " + restored.path + " could not be written.\n";
      break;
    case RestoreOutcome::Restored:
      result.out = "Restored version " + versionText + " of " + restored.path + "\n";
      break;
  }
  if (std::string note = NotKeptNote(restored.notKept); !note.empty()) result.err += "vornfe: " + note + "\n";
  return result;
}

}  // namespace vorn
