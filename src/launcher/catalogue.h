#pragma once
// The numbered games of the detected emulator release plus the user's own
// "gamelist.txt" lines, and the game list texts shown for them.
//
// An entry is "number title|romset". Its list text is the part before the
// first "|", trimmed; an entry without "|" is shown whole, untrimmed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/settings_store.h"

namespace vorn {

inline constexpr int kCatalogueSlots = 200;

// Positions 1..200; position k lives at entries[k - 1]. `filled` counts the
// positions in use, so an empty "gamelist.txt" line is a filled, empty slot.
struct Catalogue {
  std::array<std::string, kCatalogueSlots> entries;
  int filled = 0;
  int extraLinesTaken = 0;     // "gamelist.txt" lines that found a position
  bool extraLinesLeft = false;  // and whether any line was left without one
};

// True for the releases before 1.0 and any unknown one: they share the
// 26-entry table whose rom sets are partly upper case.
bool UsesFirstTable(const std::string& vornVer);

// The built-in entries of a release, position k holding game number k.
std::vector<std::string> BuiltInTable(const std::string& vornVer);

// The built-in table followed by `extraLines` unchanged; lines that would go
// beyond position 200 are dropped, and the catalogue says so.
Catalogue MakeCatalogue(const std::string& vornVer, const std::vector<std::string>& extraLines);

// MakeCatalogue with the lines of AppPath + "gamelist.txt" when that file is
// non-empty. Of the lines past position 200 only the first is read, enough to
// know there are any.
Catalogue BuildCatalogue(const std::string& vornVer, const std::string& appPath);

// What a person is told when "gamelist.txt" lines were dropped: which lines
// are listed and why the rest are not. nullopt when every line is listed.
std::optional<std::string> DroppedGameListNote(const Catalogue& catalogue, const std::string& appPath);

// The entry at a position 1..200; empty outside that range.
std::string EntryAt(const Catalogue& catalogue, int position);

// What the game list shows for an entry.
std::string ListText(const std::string& entry);

// The number the emulator is started with: the leading number of a list text.
std::int32_t GameNumber(const std::string& listText);

// The roms folder named by the first "roms-directory" line of the core
// options lines (quotes removed, lower-cased), else AppPath + "roms"; always
// ending in the separator. An empty value keeps the default.
std::string RomsFolderFromLines(const std::vector<std::string>& lines, const std::string& appPath);
// The same from the global AppPath + "vorn.cfg" (never a per-game copy).
std::string RomsFolder(const std::string& appPath);

// True when the rom archive of `romSet` is in the folder, or when the set
// ends in "j"/"J" and the archive without that letter is.
bool RomSetPresent(const FolderListing& romsFolder, const std::string& romSet);

// The game list texts in catalogue order. With the filter on an entry with a
// rom set is listed only when RomSetPresent; entries without "|" always are.
std::vector<std::string> GameListTexts(const Catalogue& catalogue, bool filterOn, const std::string& romsFolder);

// The whole fill: catalogue, "ListAvailableGames" (unreadable -> off), roms
// folder, list texts. The catalogue stays with the list: the preview finds a
// game's rom set in it.
struct GameList {
  Catalogue catalogue;
  std::vector<std::string> texts;
};
GameList FillGameList(const std::string& vornVer, const std::string& appPath, const SettingsStore& store);

// The same fill in two steps, so that a roms folder of any size can be read
// on another thread: the first reads the store, "gamelist.txt" and
// "vorn.cfg"; the second reads the roms folder (with the filter on) and
// touches nothing else.
struct GameListSource {
  Catalogue catalogue;
  bool filterOn = false;
  std::string romsFolder;
};
GameListSource PrepareGameList(const std::string& vornVer, const std::string& appPath, const SettingsStore& store);
GameList CompleteGameList(GameListSource source);

// Search by title initial: the first text after `selected` (a 0-based index,
// -1 for none) whose initial matches `key` without regard to case, wrapping
// once to the start. The initial is the first character after the first
// blank, or the first character when there is none. nullopt: no match.
std::optional<int> FindByTitleInitial(const std::vector<std::string>& texts, int selected, char32_t key);

// A pad's shoulder buttons, over runs of neighbouring texts with the same
// initial (list order, case ignored): +1 goes to the first entry of the next
// run; -1 to the first entry of the selected run, or from there to the first
// of the run before. nullopt where there is nowhere to go.
std::optional<int> JumpToInitialRun(const std::vector<std::string>& texts, int selected, int direction);

}  // namespace vorn
