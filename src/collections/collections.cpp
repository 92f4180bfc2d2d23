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

constexpr std::string_view kHeader = "VornFE play records 1";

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
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

template <typename T>
std::optional<T> Number(std::string_view s) {
  T value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || value < 0) return std::nullopt;
  return value;
}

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
  std::erase(folder.recent, game);
  folder.recent.insert(folder.recent.begin(), game);
  if (folder.recent.size() > kRecentLimit) folder.recent.resize(kRecentLimit);
}

void RecordPlayTime(FolderRecords& folder, const std::string& game, long long seconds) {
  if (seconds <= 0) return;
  GameRecord& r = folder.games[game];
  r.seconds = seconds > std::numeric_limits<long long>::max() - r.seconds ? std::numeric_limits<long long>::max()
                                                                           : r.seconds + seconds;
}

void ToggleFavourite(FolderRecords& folder, const std::string& game) {
  GameRecord& r = folder.games[game];
  r.favourite = !r.favourite;
  if (r == GameRecord{}) folder.games.erase(game);  // nothing left worth a line
}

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

std::vector<int> RecentPositions(const std::vector<std::string>& games, const FolderRecords& folder) {
  std::vector<int> positions;
  for (const std::string& key : folder.recent) {
    auto it = std::find(games.begin(), games.end(), key);
    if (it != games.end()) positions.push_back(static_cast<int>(it - games.begin()));
  }
  return positions;
}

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

PlayRecords ParseRecordsText(std::string_view text) {
  PlayRecords records;
  FolderRecords* folder = nullptr;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      if (line != kHeader) return {};  // not ours, or a later format: nothing is guessed
      continue;
    }
    const auto f = Fields(line);
    if (f[0] == "folder" && f.size() == 2) {
      auto path = Unescape(f[1]);
      folder = path && !path->empty() ? &records[*path] : nullptr;
    } else if (!folder) {
      continue;
    } else if (f[0] == "game" && f.size() == 5) {
      auto game = Unescape(f[1]);
      auto plays = Number<int>(f[3]);
      auto seconds = Number<long long>(f[4]);
      if (!game || game->empty() || (f[2] != "0" && f[2] != "1") || !plays || !seconds) continue;
      folder->games[*game] = {f[2] == "1", *plays, *seconds};
    } else if (f[0] == "recent" && f.size() == 2) {
      auto game = Unescape(f[1]);
      if (!game || game->empty() || folder->recent.size() >= kRecentLimit) continue;
      if (std::find(folder->recent.begin(), folder->recent.end(), *game) == folder->recent.end())
        folder->recent.push_back(*game);
    }
  }
  return records;
}

std::string RecordsPath(const std::optional<std::string>& portableStore, const std::string& dataFolder) {
  if (portableStore)
    return JoinPath(Utf8FromPath(PathFromUtf8(*portableStore).parent_path()), "VornFE-play.txt");
  return JoinPath(JoinPath(dataFolder, "VornFE"), "play.txt");
}

std::optional<PlayRecords> LoadRecords(const std::string& path) {
  std::error_code ec;
  const fs::path native = PathFromUtf8(path);
  if (!fs::exists(native, ec)) {
    if (ec) return std::nullopt;  // the folder itself cannot be searched
    return PlayRecords{};
  }
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return ParseRecordsText(*bytes);
}

bool SaveRecords(const std::string& path, const PlayRecords& records, std::string* problem) {
  std::error_code ec;
  fs::create_directories(PathFromUtf8(path).parent_path(), ec);
  WriteFailure failure;
  if (WriteFileBytes(path, RecordsText(records), &failure)) return true;
  if (problem) *problem = FileProblemText(failure.error);
  return false;
}

}  // namespace vorn
