#pragma once
// Where a configuration file lives: globally in AppPath, or per game as
// AppPath + "cfg" + separator + list text + "_" + base name.
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Which game's files a dialog or the launch works on.
struct ConfigLocation {
  std::string appPath;   // ends in the separator
  bool perGame = false;  // the "Game Setting" switch
  std::string gameText;  // the selected game's list text
};

// True when `gameText` can be part of a file name on every platform (none of
// \ / : * ? " < > | and no control character).
bool IsPortableFileNamePart(const std::string& gameText);

// The per-game name of `baseName`; nullopt when the list text holds a
// character that file names cannot hold: such a file cannot exist.
std::optional<std::string> GameConfigPath(const std::string& appPath, const std::string& gameText,
                                          const std::string& baseName);

// The per-game copy when the switch is on and that copy is non-empty, else
// the global file. The path returned names the file as found on disk.
std::string FileInUse(const ConfigLocation& where, const std::string& baseName);

// What a save did, and what the user is to be told of it: one sentence a
// note, each naming its file, in the order the steps ran. A step that adds to
// the save (keeping a version first, say) adds its note to the same list.
struct SaveOutcome {
  enum class Status {
    Saved,               // the global file and, where one is made, the game's own copy
    GlobalNotWritten,    // nothing was written; the game's own copy was left alone
    GameCopyNotWritten,  // the global file was written, the game's own copy was not
  };
  static constexpr Status Saved = Status::Saved, GlobalNotWritten = Status::GlobalNotWritten,
                          GameCopyNotWritten = Status::GameCopyNotWritten;
  Status status = Saved;
  std::vector<std::string> notes;

  friend bool operator==(const SaveOutcome& outcome, Status status) { return outcome.status == status; }
};

// Writes `text` to the global file; when that worked and the switch is on,
// copies it over the per-game name. The copy is skipped silently when the
// cfg folder is missing (the launcher never makes it) or the name cannot
// exist; any other failure of it is a GameCopyNotWritten. A global file that
// could not be written is never copied: the game's own copy would be lost.
SaveOutcome SaveConfigText(const ConfigLocation& where, const std::string& baseName, const std::string& text);

// What a dialog's "Accept" tells the user: the notes, one a line; empty when
// there is nothing to tell.
std::string SaveMessage(const SaveOutcome& outcome);

// The lines of the file in use for `baseName`; nullopt when that file is
// missing, empty or cannot be read.
std::optional<std::vector<std::string>> ReadConfigInUse(const ConfigLocation& where, const std::string& baseName);

// The launcher's credit, the application title and the current date: how the
// header line of every configuration file the launcher writes ends.
std::string HeaderCreditAndDate();

// The global path of a configuration file.
std::string GlobalConfigPath(const std::string& appPath, const std::string& baseName);

}  // namespace vorn
