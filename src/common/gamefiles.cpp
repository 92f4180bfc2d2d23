/*
 * Picks between the global copy of a configuration file and a game's own, and writes both. Reading
 * goes through FileInUse, whose answer ReadConfigInUse checks and loads. Saving runs the other
 * way: the global file is written first and the game's copy is then made from it on disk. No state
 * is kept between calls, and what went wrong in a save travels back as notes that SaveMessage
 * joins.
 */
#include "common/gamefiles.h"

#include "common/branding.h"
#include "common/datetime.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "common/textfile.h"

namespace vorn {

bool IsPortableFileNamePart(const std::string& gameText) {
  for (char c : gameText) {
    // Where char is signed, the bytes of a UTF-8 character are negative and would pass for control
    // characters without this cast.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    switch (c) {
      case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return false;
      default:
        break;
    }
  }
  return true;
}

std::optional<std::string> GameConfigPath(const std::string& appPath, const std::string& gameText,
                                          const std::string& baseName) {
  if (!IsPortableFileNamePart(gameText)) return std::nullopt;
  // No separator is added after appPath, which must already end in one: "C:\fe\", "chess" and
  // "a.ini" give "C:\fe\cfg\chess_a.ini".
  return appPath + "cfg" + platform::Separator() + gameText + "_" + baseName;
}

std::string GlobalConfigPath(const std::string& appPath, const std::string& baseName) { return appPath + baseName; }

std::string FileInUse(const ConfigLocation& where, const std::string& baseName) {
  if (where.perGame) {
    if (auto own = GameConfigPath(where.appPath, where.gameText, baseName); own && FileExists(*own))
      return ResolvePath(*own);
  }
  return ResolvePath(GlobalConfigPath(where.appPath, baseName));
}

std::optional<std::vector<std::string>> ReadConfigInUse(const ConfigLocation& where, const std::string& baseName) {
  std::string path = FileInUse(where, baseName);
  // FileInUse falls back to the global path without looking whether that file exists, so it is
  // checked here.
  if (!FileExists(path)) return std::nullopt;
  return ReadTextLines(path);
}

std::string HeaderCreditAndDate() {
  return std::string(brand::kHeaderCredit) + brand::kAppTitle + " " + GeneralDateText(CurrentClock().Now());
}

namespace {

// "<file> could not be written (no space)", and what that left.
std::string NotWrittenText(const std::string& file, const WriteFailure& failure) {
  // The texts built here carry no full stop, because the callers may add a clause before closing
  // the sentence.
  const std::string why = " (" + FileProblemText(failure.error) + ")";
  switch (failure.left) {
    case LeftBehind::OldBytes:
      break;
    case LeftBehind::NewBytes:
      return file + " holds the new settings, but they may not be stored on the disk" + why;
    case LeftBehind::Unknown:
      return file + " could not be written" + why + " and may be damaged";
  }
  return file + " could not be written" + why;
}

}  // namespace

SaveOutcome SaveConfigText(const ConfigLocation& where, const std::string& baseName, const std::string& text) {
  SaveOutcome outcome;
  const std::string global = GlobalConfigPath(where.appPath, baseName);
  WriteFailure failure;
  if (!WriteTextFile(global, text, &failure)) {
    outcome.status = SaveOutcome::GlobalNotWritten;
    outcome.notes.push_back(NotWrittenText(ResolvePath(global), failure) + ".");
    return outcome;
  }
  if (!where.perGame) return outcome;
  const auto own = GameConfigPath(where.appPath, where.gameText, baseName);
  // A name that cannot exist is no failure: the status stays Saved and no note is added.
  if (!own) return outcome;
  // Whether the game runs on its own copy: then a copy not made leaves it on
  // its old settings, where a game without one takes the global file.
  const bool inUse = FileExists(*own);
  // This may create or replace the game's copy, so inUse has to be taken before it.
  if (CopyFileOver(global, *own, &failure)) return outcome;
  if (failure.error.problem == platform::FileProblem::NoFolder) return outcome;
  outcome.status = SaveOutcome::GameCopyNotWritten;
  std::string note = ResolvePath(global) + " was written, but the game's own copy " +
                     NotWrittenText(ResolvePath(*own), failure);
  // Only with the old bytes still in place is this true; after NewBytes or Unknown the copy has
  // changed.
  if (inUse && failure.left == LeftBehind::OldBytes) note += ": that game keeps its old settings";
  outcome.notes.push_back(note + ".");
  return outcome;
}

std::string SaveMessage(const SaveOutcome& outcome) {
  std::string text;
  // The line break goes before each note but the first, so the message does not end in one.
  for (const auto& note : outcome.notes) text += (text.empty() ? "" : "\n") + note;
  return text;
}

}  // namespace vorn
