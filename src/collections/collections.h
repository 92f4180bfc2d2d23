#pragma once
// The launcher's own record of play: favourites, the recently played list and
// each game's play count and time, per emulator folder and rom set. Kept in
// one text file in the launcher's data folder, never in the emulator's files
// nor in the preferences.
#include <functional>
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
// The mark as one launcher saw it set or cleared, so replaying it on what
// another launcher wrote since keeps the last word, not a double toggle.
void SetFavourite(FolderRecords& folder, const std::string& game, bool on);
GameRecord RecordOf(const FolderRecords& folder, const std::string& game);

// A collection as positions into `games` (the list's keys, top to bottom):
// the favourites in list order; the recent ones newest first, those no longer
// listed left out.
std::vector<int> FavouritePositions(const std::vector<std::string>& games, const FolderRecords& folder);
std::vector<int> RecentPositions(const std::vector<std::string>& games, const FolderRecords& folder);

// The file's text: a header line, then per folder a "folder" line followed by
// its "game" and "recent" lines, fields separated by TABs; '%', TAB and line
// ends in names are written as %XX. The reader skips what it cannot read, so
// a damaged line costs that line only; `whole` tells whether every line was
// understood. A UTF-8 byte-order mark before the header is accepted; any
// other first line (a later version's header) gives no records and not whole.
std::string RecordsText(const PlayRecords& records);
PlayRecords ParseRecordsText(std::string_view text, bool* whole = nullptr);

// Where the file lives: beside a portable store file, else in
// "VornFE" in the user's data folder.
std::string RecordsPath(const std::optional<std::string>& portableStore, const std::string& dataFolder);

// A records file longer than this is not ours to rewrite: it is left as it is.
inline constexpr std::size_t kRecordsLimit = 64u << 20;

// The file as read. A missing file is empty and writable; one that cannot be
// read (no permission, a folder, a FIFO), is over kRecordsLimit, has another
// header or lines this version cannot read is never replaced: `writable` is
// false and `problem` says why, naming the path.
struct RecordsRead {
  std::optional<PlayRecords> records;  // what could be read; nullopt: nothing could
  bool writable = true;
  std::string problem;
};
RecordsRead ReadRecords(const std::string& path);

// ReadRecords' records, nullopt when none could be read.
std::optional<PlayRecords> LoadRecords(const std::string& path);

// One change, made under the file's lock (`path` + ".lock") to what the file
// holds now, so what other launchers recorded since is kept: a play adds one,
// time adds its seconds, a favourite is set or cleared, a start goes to the
// top of the recent list. Written whole and atomically. The folder is
// created first. `current` is the file after the change (or as read when the
// change could not be saved, nullopt when nothing could be read).
using RecordsChange = std::function<void(PlayRecords&)>;
struct RecordsUpdate {
  bool saved = false;
  std::optional<PlayRecords> current;
  std::string problem;  // why not saved, naming the path
};
inline constexpr int kRecordsLockWaitMs = 2000;
RecordsUpdate UpdateRecords(const std::string& path, const RecordsChange& change);

// Replaces the whole file with `records` (a first save, tests); the folder
// is created first. The reason on failure.
bool SaveRecords(const std::string& path, const PlayRecords& records, std::string* problem = nullptr);

}  // namespace vorn
