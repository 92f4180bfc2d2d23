#pragma once
// The launcher's own record of play: favourites, the recently played list and
// each game's play count and time, per emulator folder and rom set. Kept in
// one text file in the launcher's data folder, never in the emulator's files
// nor in the preferences.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

inline constexpr std::size_t kRecentLimit = 20;

struct GameRecord {
  bool favourite = false;
  int plays = 0;
  long long seconds = 0;  // total play time
  friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

// One emulator folder's games, by rom set; `recent` newest first, each game once.
struct FolderRecords {
  std::map<std::string, GameRecord> games;
  std::vector<std::string> recent;
  friend bool operator==(const FolderRecords&, const FolderRecords&) = default;
};

// By emulator folder (AppPath, as the launcher holds it).
using PlayRecords = std::map<std::string, FolderRecords>;

// The update rules. A started game counts one play and goes to the top of the
// recent list (the 21st drops off); play time adds what the emulator ran;
// negative spans (a clock set back) add nothing.
void RecordStart(FolderRecords& folder, const std::string& game);
void RecordPlayTime(FolderRecords& folder, const std::string& game, long long seconds);
void ToggleFavourite(FolderRecords& folder, const std::string& game);
GameRecord RecordOf(const FolderRecords& folder, const std::string& game);

// A collection as positions into `games` (the list's keys, top to bottom):
// the favourites in list order; the recent ones newest first, those no longer
// listed left out.
std::vector<int> FavouritePositions(const std::vector<std::string>& games, const FolderRecords& folder);
std::vector<int> RecentPositions(const std::vector<std::string>& games, const FolderRecords& folder);

// The file's text: a header line, then per folder a "folder" line followed by
// its "game" and "recent" lines, fields separated by TABs; '%', TAB and line
// ends in names are written as %XX. The reader skips what it cannot read, so
// a damaged line costs that line only.
std::string RecordsText(const PlayRecords& records);
PlayRecords ParseRecordsText(std::string_view text);

// Where the file lives: beside a portable store file, else in
// "VornFE" in the user's data folder.
std::string RecordsPath(const std::optional<std::string>& portableStore, const std::string& dataFolder);

// Reading: a missing file is an empty record; nullopt when it exists but
// cannot be read, so a save never replaces what could not be read.
std::optional<PlayRecords> LoadRecords(const std::string& path);
// The durable save; the folder is created first. The reason on failure.
bool SaveRecords(const std::string& path, const PlayRecords& records, std::string* problem = nullptr);

}  // namespace vorn
