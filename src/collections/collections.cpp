/*
 * Keeps play records in memory, turns them into text and back, and updates the file that holds
 * them. UpdateRecords is the path for a single change: it takes the lock, reads and parses the
 * file, applies the caller's change to a copy and writes the whole text again. Parsing reports
 * whether every line was understood, and that answer decides whether the file may be rewritten,
 * because a rewrite would drop the lines that were skipped. The functions that change a
 * FolderRecords touch memory only; nothing reaches the disk until UpdateRecords or SaveRecords
 * runs.
 */
#include "collections/collections.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <system_error>

#include "common/files.h"

namespace vorn {
namespace fs = std::filesystem;

namespace {

// The parser compares the whole first line with this text, so changing it makes existing files
// unreadable and therefore not writable.
constexpr std::string_view kHeader = "VornFE play records 1";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// '%' is escaped along with the separators so that Unescape can restore the exact name: "50%"
// becomes "50%25", and a TAB becomes "%09".
std::string Escape(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : s) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      out += '%';
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" is refused, while "%41" passes and gives "A".
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Accepts a field only when the digits fill it completely and fit T. "12x", an empty field and a
// value too large for T all give nullopt, and the sign check is needed because from_chars reads
// "-5" happily.
template <typename T>
std::optional<T> Number(std::string_view s) {
  T value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || value < 0) return std::nullopt;
  return value;
}

// There is at least one field even for an empty line, so the parser can look at f[0] without a
// check. Empty fields between two TABs are kept, which keeps the positions of the later ones
// fixed.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

void RecordStart(FolderRecords& folder, const std::string& game) {
  GameRecord& r = folder.games[game];
  if (r.plays < std::numeric_limits<int>::max()) ++r.plays;
  // Removing the old entry first keeps each game in the list once; a replayed game moves to the
  // front and pushes nobody off the end.
  std::erase(folder.recent, game);
  folder.recent.insert(folder.recent.begin(), game);
  if (folder.recent.size() > kRecentLimit) folder.recent.resize(kRecentLimit);
}

void RecordPlayTime(FolderRecords& folder, const std::string& game, long long seconds) {
  if (seconds <= 0) return;
  GameRecord& r = folder.games[game];
  // The room left is compared before adding, since a signed overflow would be undefined; a total
  // that would pass the maximum stays at it. This relies on r.seconds not being negative, which
  // Number ensures for values read from the file.
  r.seconds = seconds > std::numeric_limits<long long>::max() - r.seconds ? std::numeric_limits<long long>::max()
                                                                           : r.seconds + seconds;
}

void ToggleFavourite(FolderRecords& folder, const std::string& game) {
  SetFavourite(folder, game, !RecordOf(folder, game).favourite);
}

void SetFavourite(FolderRecords& folder, const std::string& game, bool on) {
  GameRecord& r = folder.games[game];
  r.favourite = on;
  // A game with plays or time keeps its record when the mark is cleared; only one equal to a fresh
  // GameRecord goes.
  if (r == GameRecord{}) folder.games.erase(game);  // nothing left worth a line
}

// Looks up with find, not [], so asking about an unknown game adds no record to the folder.
GameRecord RecordOf(const FolderRecords& folder, const std::string& game) {
  auto it = folder.games.find(game);
  return it == folder.games.end() ? GameRecord{} : it->second;
}

std::vector<int> FavouritePositions(const std::vector<std::string>& games, const FolderRecords& folder) {
  std::vector<int> positions;
  for (std::size_t i = 0; i < games.size(); ++i)
    if (RecordOf(folder, games[i]).favourite) positions.push_back(static_cast<int>(i));
  return positions;
}

// Walks the recent list, not `games`, so its order decides the result. With games {a, b, c} and
// recent {c, x, a} the positions are 2, 0.
std::vector<int> RecentPositions(const std::vector<std::string>& games, const FolderRecords& folder) {
  std::vector<int> positions;
  for (const std::string& key : folder.recent) {
    auto it = std::find(games.begin(), games.end(), key);
    if (it != games.end()) positions.push_back(static_cast<int>(it - games.begin()));
  }
  return positions;
}

// The maps are sorted, so equal records give identical text. Recent games are written newest
// first, and the parser appends them in that same order.
std::string RecordsText(const PlayRecords& records) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [appPath, folder] : records) {
    if (folder.games.empty() && folder.recent.empty()) continue;
    text += "folder\t" + Escape(appPath) + '\n';
    for (const auto& [game, r] : folder.games)
      text += "game\t" + Escape(game) + '\t' + (r.favourite ? "1" : "0") + '\t' + std::to_string(r.plays) + '\t' +
              std::to_string(r.seconds) + '\n';
    for (const std::string& game : folder.recent) text += "recent\t" + Escape(game) + '\n';
  }
  return text;
}

PlayRecords ParseRecordsText(std::string_view text, bool* whole) {
  bool understood = true;
  // Its destructor stores the verdict in `whole` on each way out, including the early return for a
  // foreign header.
  struct Tell {
    bool& understood;
    bool* whole;
    ~Tell() {
      if (whole) *whole = understood;
    }
  } tell{understood, whole};
  PlayRecords records;
  FolderRecords* folder = nullptr;
  bool first = true;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());  // an editor's
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      if (line != kHeader) {  // not ours, or a later format: nothing is guessed
        understood = false;
        return {};
      }
      continue;
    }
    const auto f = Fields(line);
    if (f[0] == "folder" && f.size() == 2) {
      auto path = Unescape(f[1]);
      // A folder line that cannot be read clears the pointer, so the lines below it are skipped
      // instead of landing in the previous folder. The pointer stays valid while more folders are
      // added, because std::map does not move its elements.
      folder = path && !path->empty() ? &records[*path] : nullptr;
      if (!folder) understood = false;
    } else if (!folder) {
      understood = false;
    } else if (f[0] == "game" && f.size() == 5) {
      auto game = Unescape(f[1]);
      auto plays = Number<int>(f[3]);
      auto seconds = Number<long long>(f[4]);
      if (!game || game->empty() || (f[2] != "0" && f[2] != "1") || !plays || !seconds) {
        understood = false;
        continue;
      }
      // A second line for the same game replaces the first and does not count as damage.
      folder->games[*game] = {f[2] == "1", *plays, *seconds};
    } else if (f[0] == "recent" && f.size() == 2) {
      auto game = Unescape(f[1]);
      // A repeated game or one beyond kRecentLimit is skipped and makes the file not whole, so the
      // list keeps the rules RecordStart sets.
      if (!game || game->empty() || folder->recent.size() >= kRecentLimit ||
          std::find(folder->recent.begin(), folder->recent.end(), *game) != folder->recent.end()) {
        understood = false;
        continue;
      }
      folder->recent.push_back(*game);
    } else {
      understood = false;
    }
  }
  if (first) understood = false;  // an empty file has not even the header
  return records;
}

std::string RecordsPath(const std::optional<std::string>& portableStore, const std::string& dataFolder) {
  if (portableStore)
    return JoinPath(Utf8FromPath(PathFromUtf8(*portableStore).parent_path()), "VornFE-play.txt");
  return JoinPath(JoinPath(dataFolder, "VornFE"), "play.txt");
}

RecordsRead ReadRecords(const std::string& path) {
  const std::string where = "The play records in " + path;
  std::error_code ec;
  const fs::path native = PathFromUtf8(path);
  const fs::file_status status = fs::status(native, ec);
  // Tested before `ec`, because fs::status may set an error for a missing file too, and a missing
  // file must count as empty and writable.
  if (status.type() == fs::file_type::not_found) return {PlayRecords{}, true, {}};
  // A folder, a FIFO or a device is never opened: a FIFO would block the read.
  if (ec || status.type() != fs::file_type::regular) return {std::nullopt, false, where + " cannot be read: it is not a regular file"};
  if (auto length = FileLength(path); length && *length > kRecordsLimit)
    return {std::nullopt, false,
            where + " are larger than " + std::to_string(kRecordsLimit >> 20) + " MB; they were left as they are"};
  // One byte more than the limit is asked for, so the size check that follows can tell a file of
  // exactly 64 MB from a longer one, even if it grew after its length was taken.
  auto bytes = ReadFileBytes(path, kRecordsLimit + 1);
  if (!bytes) return {std::nullopt, false, where + " cannot be read"};
  if (bytes->size() > kRecordsLimit)
    return {std::nullopt, false,
            where + " are larger than " + std::to_string(kRecordsLimit >> 20) + " MB; they were left as they are"};
  // An empty file (a crash before the first write ever, a hand-made one) holds nothing to keep.
  if (bytes->empty()) return {PlayRecords{}, true, {}};
  bool whole = false;
  PlayRecords records = ParseRecordsText(*bytes, &whole);
  if (whole) return {std::move(records), true, {}};
  const std::string_view text = *bytes;
  // Only chooses between two refusals: a foreign file yields no records, a damaged one yields the
  // lines that could be read. The std::min keeps substr from throwing on a text shorter than the
  // byte-order mark.
  const bool ours = text.starts_with(kHeader) || text.substr(std::min(text.size(), kByteOrderMark.size())).starts_with(kHeader);
  if (!ours) return {std::nullopt, false, where + " are in a form this version does not know; they were left as they are"};
  return {std::move(records), false, where + " hold lines this version cannot read; they were left as they are"};
}

std::optional<PlayRecords> LoadRecords(const std::string& path) { return ReadRecords(path).records; }

namespace {

// `problem` must not be null, as a failure writes to it directly. A bare file name has an empty
// parent path and needs no folder.
bool MakeFolderOf(const std::string& path, std::string* problem) {
  std::error_code ec;
  const fs::path folder = PathFromUtf8(path).parent_path();
  if (folder.empty() || fs::is_directory(folder, ec)) return true;
  fs::create_directories(folder, ec);
  if (!ec) return true;
  *problem = "The play records could not be saved to " + path + ": its folder cannot be made (" +
             (ec == std::errc::permission_denied ? std::string("permission denied") : ec.message()) + ")";
  return false;
}

}  // namespace

// `change` runs at most once, and not at all when the lock, the folder or the read fails. `lock`
// lives until the function returns, so the read and the write both happen under it.
RecordsUpdate UpdateRecords(const std::string& path, const RecordsChange& change) {
  RecordsUpdate update;
  if (!MakeFolderOf(path, &update.problem)) return update;
  const std::string lockPath = path + ".lock";
  platform::InstanceLock state = platform::InstanceLock::Unavailable;
  auto lock = LockFileWaiting(lockPath, kRecordsLockWaitMs, &state);
  if (!lock) {
    switch (state) {
      case platform::InstanceLock::HeldElsewhere:
        update.problem = "Another launcher held the play records' lock " + lockPath + " for " +
                         std::to_string(kRecordsLockWaitMs / 1000) + " seconds";
        break;
      case platform::InstanceLock::NotAFile:
        update.problem = "The play records' lock " + lockPath +
                         " is not a regular file but a FIFO, device, socket, folder or link; remove it";
        break;
      default:
        update.problem = "The play records' lock " + lockPath + " cannot be used";
    }
    // Read without the lock, so the caller still has something to show; nothing is written on this
    // path.
    update.current = LoadRecords(path);
    return update;
  }
  RecordsRead read = ReadRecords(path);
  update.current = std::move(read.records);
  if (!read.writable) {
    update.problem = read.problem;
    return update;
  }
  // Changing a copy leaves update.current as read if the write fails. The optional holds a value
  // here, since ReadRecords sets `writable` only together with records.
  PlayRecords next = *update.current;
  change(next);
  WriteFailure failure;
  if (!WriteFileBytes(path, RecordsText(next), &failure)) {
    update.problem = "The play records could not be saved to " + path + ": " + FileProblemText(failure.error);
    return update;
  }
  update.saved = true;
  update.current = std::move(next);
  return update;
}

// Takes no lock and does not read the file first, so whatever it held is replaced; UpdateRecords
// is the one that keeps other launchers' changes.
bool SaveRecords(const std::string& path, const PlayRecords& records, std::string* problem) {
  std::string why;
  if (!MakeFolderOf(path, &why)) {
    if (problem) *problem = why;
    return false;
  }
  WriteFailure failure;
  if (WriteFileBytes(path, RecordsText(records), &failure)) return true;
  if (problem) *problem = FileProblemText(failure.error);
  return false;
}

}  // namespace vorn
