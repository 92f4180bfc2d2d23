/*
 * Builds the numbered game list for an emulator release and answers questions about it. The
 * version text picks a built-in table, the user's own lines are appended while slots remain, and
 * the entries become list texts, with an optional filter that drops games whose rom archive is not
 * in the roms folder. PrepareGameList builds the catalogue and finds the folder, CompleteGameList
 * filters and makes the texts, and FillGameList runs one after the other. The two search functions
 * at the end work on the finished texts alone and keep no state between calls.
 */
#include "launcher/catalogue.h"

#include <algorithm>

#include "common/convert.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "common/textfile.h"
#include "common/emulator.h"
#include "common/preferences.h"
#include "common/textrules.h"
#include "coreopts/coreoptions.h"

namespace vorn {
namespace {

// There is no number column: BuiltInTable counts the rows, so inserting or moving one renumbers
// the games after it.
struct FirstTableRow {
  const char* title;
  const char* romSet;
};

// Releases 0.5, 0.9 and anything unrecognised; row k is game k.
constexpr FirstTableRow kFirstTable[] = {
    {"Street Fighter EX (JP)", "SFEXJ"},
    {"Street Fighter EX (ASIA)", "SFEX"},
    {"Street Fighter EX Plus (USA)", "SFEXP"},
    {"Street Fighter EX Plus (JP)", "SFEXPJ"},
    {"Street Fighter EX 2 (JP)", "SFEX2"},
    {"Street Fighter EX 2 PLUS (JP)", "SFEX2P"},
    {"Star Gladiator 2 (JP)", "SG2J"},
    {"Rival Schools (ASIA)", "RVSCHOOL"},
    {"Justice Gakuen (JP)", "jgakuen"},
    {"Strider Hiryu 2 (JP)", "sr2j"},
    {"Strider 2 (USA)", "sr2"},
    {"Kikaioh (JP)", "KIKAIOH"},
    {"Battle Arena Toshinden 2 (JP)", "TS2J"},
    {"Tetris The Grand Master (JP)", "TGMJ"},
    {"Sonic Wings Limited (JP)", "SNCWGLTD"},
    {"Beastorizer (bootleg)", "beastorizer"},
    {"Psychic Force(JP)", "psyforce"},
    {"Magical Date EX (JP)", "MGCLDATE"},
    {"Soul Edge (JP) Ver. A", "souledge"},
    {"Soul Edge (JP) Ver. C", "souledge"},
    {"Tekken (JP) Ver. A", "tekken"},
    {"Tekken 2 (JP) Ver. B", "tk2b"},
    {"Dancing Eyes (JP) Ver. A", "danceyes"},
    {"Xevious 3D/G (JP) Ver. A", "xevi3dg"},
    {"Star Sweep (JP) Ver. A", "starswep"},
    {"Kosodate Quiz My Angel 3 (JP) Ver. A", "MYANGEL3"},
};

// Releases 1.0 and later share one list of games; each column gives a row's
// number in that release's table, 0 where the release lacks the game.
struct ReleaseRow {
  const char* title;
  const char* romSet;
  // Numbers are one byte wide, so 255 is the highest a column can hold; a larger constant in the
  // table does not compile.
  std::uint8_t v100;
  std::uint8_t v101;
  std::uint8_t v102;  // also 1.1
};

// Within a column the numbers should be unique and run without gaps: BuiltInTable lets a later row
// overwrite an earlier one with the same number, and a gap becomes an empty entry. A game whose
// title or rom set differs between releases has a row for each form. Tekken 3, for example, is
// number 59 in 1.0, missing in 1.01 and number 61 in 1.02.
constexpr ReleaseRow kReleaseTable[] = {
    {"Star Gladiator (US 960627)", "starglad",  0,  0,  1},
    {"Street Fighter EX (US 961219)", "sfex",  0,  0,  2},
    {"Street Fighter EX (JP 961130)", "sfexj",  0,  0,  3},
    {"Street Fighter EX (ASIA 961219)", "sfexa",  0,  0,  4},
    {"Street Fighter EX Plus (US 970407)", "sfexp",  0,  0,  5},
    {"Street Fighter EX Plus (US 970311)", "sfexpu1",  0,  0,  6},
    {"Street Fighter EX Plus (JP 970311)", "sfexpj",  0,  0,  7},
    {"Street Fighter EX 2 (US 980526)", "sfex2",  0,  0,  8},
    {"Street Fighter EX 2 (JP 980312)", "sfex2j",  0,  0,  9},
    {"Street Fighter EX 2 PLUS (US 990611)", "sfex2p",  0,  0, 10},
    {"Street Fighter EX 2 PLUS (JP 990611)", "sfex2pj",  0,  0, 11},
    {"Street Fighter EX 2 PLUS (ASIA 990611)", "sfex2pa",  0,  0, 12},
    {"Plasma Sword (US 980316)", "plsmaswd",  0,  0, 13},
    {"Star Gladiator 2 (JP 980316)", "stargld2",  0,  0, 14},
    {"Rival Schools (ASIA 971117)", "rvschola",  0,  0, 15},
    {"Justice Gakuen (JP 991117)", "jgakuen",  0,  0, 16},
    {"Rival Schools (US 971117)", "rvschool",  0,  0, 17},
    {"Strider Hiryu 2 (JP 991213)", "shiryu2",  0,  0, 18},
    {"Strider 2 (ASIA 991213)", "strider2",  0,  0, 19},
    {"Kikaioh (JP 980914)", "kikaioh",  0,  0, 20},
    {"Tech Romancer (US 980914)", "techromn",  0,  0, 21},
    {"Battle Arena Toshinden 2 (US 951124)", "ts2",  0,  0, 22},
    {"Battle Arena Toshinden 2 (JP 951124)", "ts2j",  0,  0, 23},
    {"Tetris The Grand Master (JP 980710)", "tgmj",  0,  0, 24},
    {"Star Gladiator (JP)", "starglad",  1,  1,  0},
    {"Street Fighter EX (US)", "sfex",  0,  2,  0},
    {"Street Fighter EX (JP)", "sfexj",  2,  3,  0},
    {"Street Fighter EX (ASIA)", "sfexa",  3,  4,  0},
    {"Street Fighter EX Plus (US)", "sfexp",  4,  5,  0},
    {"Street Fighter EX Plus (JP)", "sfexpj",  5,  6,  0},
    {"Street Fighter EX 2 (US)", "sfex2j",  6,  7,  0},
    {"Street Fighter EX 2 (JP)", "sfex2j",  7,  8,  0},
    {"Street Fighter EX 2 PLUS (US)", "sfex2p",  8,  9,  0},
    {"Street Fighter EX 2 PLUS (JP)", "sfex2pj",  9, 10,  0},
    {"Street Fighter EX 2 PLUS (ASIA)", "sfex2pa", 10, 11,  0},
    {"Plasma Sword (US)", "plsmaswd", 11, 12,  0},
    {"Star Gladiator 2 (JP)", "stargld2", 12, 13,  0},
    {"Rival Schools (ASIA)", "rvschola", 13, 14,  0},
    {"Justice Gakuen (JP)", "jgakuen", 14, 15,  0},
    {"Rival Schools (US)", "rvschool", 15, 16,  0},
    {"Strider Hiryu 2 (JP)", "shiryu2", 16, 17,  0},
    {"Strider 2 (ASIA)", "strider2", 17, 18,  0},
    {"Kikaioh (JP)", "kikaioh", 18, 19,  0},
    {"Tech Romancer (US)", "techromn", 19, 20,  0},
    {"Battle Arena Toshinden 2 (US)", "ts2", 20, 21,  0},
    {"Battle Arena Toshinden 2 (JP)", "ts2j", 21, 22,  0},
    {"Tetris The Grand Master (JP)", "tgmj", 22, 23,  0},
    {"Sonic Wings Limited (JP)", "sncwgltd", 23, 24, 25},
    {"Beastorizer (US) *bootleg*", "beastrzb", 24, 25, 26},
    {"Beastorizer (US)", "beastrzr", 25, 26, 27},
    {"Bloody Roar 2 (JP)", "bldyror2", 26, 27, 28},
    {"Brave Blade (JP)", "brvblade", 27, 28, 29},
    {"Psychic Force (JP 2.4J)", "psyforcj", 28, 29, 30},
    {"Psychic Force (World 2.4O)", "psyforce", 29, 30, 31},
    {"Psychic Force EX (JP 2.0J)", "psyfrcex", 30, 31, 32},
    {"Magical Date EX - sotsugyou kokuhaku daisakusen (JP 2.01J)", "mgcldtex", 31, 32, 33},
    {"Raystorm (JP 2.05J)", "raystorj", 32, 33, 34},
    {"Raystorm (US 2.06A)", "raystorm", 33, 34, 35},
    {"Fighters Impact A (JP 2.00J)", "ftimpcta", 34, 35, 36},
    {"G-Darius (JP 2.01J)", "gdarius", 35, 36, 37},
    {"G-Darius Ver.2 (JP 2.03J)", "gdarius2", 36, 37, 38},
    {"Dancing Eyes (JP) Ver. A", "danceyes", 37, 38, 39},
    {"Xevious 3D/G (JP) Ver. A", "xevi3dg", 38, 39, 40},
    {"Star Sweep (JP) Ver. A", "starswep", 39, 40, 41},
    {"Kosodate Quiz My Angel 3 (JP) Ver. A", "myangel3", 40, 41, 42},
    {"Tekken (JP) Ver. B", "tekkenb", 41, 42, 43},
    {"Tekken (WORLD) Ver. B", "tekkena", 42, 43, 44},
    {"Tekken (WORLD) Ver. C", "tekken", 43, 44, 45},
    {"Tekken 2 (JP) Ver. B", "tekken2a", 44, 45, 46},
    {"Tekken 2 (World) Ver. A", "tekken2b", 45, 46, 47},
    {"Tekken 2 (World) Ver. B", "tekken2", 46, 47, 48},
    {"Soul Edge (JP) SO3 Ver. A", "souledga", 47, 48, 49},
    {"Soul Edge (JP) SO1 Ver. A", "souledgb", 48, 49, 50},
    {"Soul Edge Ver. II (JP) SO4 Ver. C", "souledge", 49, 50, 51},
    {"Dunk Mania (US) DM2 Ver. C", "dunkmnia",  0, 51, 52},
    {"Dunk Mania (JP) DM2 Ver. C", "dunkmnia", 50,  0,  0},
    {"Dunk Mania (JP) DM1 Ver. C", "dunkmnic", 51, 52, 53},
    {"Prime Goal EX (JP) Ver. A", "primglex", 52, 53, 54},
    {"Wedding Rhapsody (JP) Ver. JAA", "weddingr", 53, 54, 55},
    {"Hyper Athlete (JP) Ver. 1.00", "hyperath", 54, 55, 56},
    {"Powerful Baseball 96 (JP) Ver. 1.03", "pbball96", 55, 56, 57},
    {"Susume! Taisen Puzzle-Dama (JP) Ver. 1.20", "susume", 56, 57, 58},
    {"Fighting Layer (JP) Ver. B", "fgtlayer", 57, 58, 59},
    {"Ehrgeiz (US) Ver. A", "ehrgeiz",  0, 59, 60},
    {"Ehrgeiz (JP) Ver. A", "ehrgeiz", 58,  0,  0},
    {"Tekken 3 (JP) Ver. A", "tekken3", 59,  0, 61},
    {"Mr Driller (JP) Ver. A", "mrdrillr", 60, 60, 62},
    {"Aqua Rush (JP) Ver. A", "aquarush", 61, 61, 63},
    {"Paca Paca Passion (JP) Ver. A", "pacapp", 62, 62, 64},
    {"Super World Stadium 99 (JP) Ver. A", "sws99", 63,  0,  0},
    {"Gallop Racer 3 (JP)", "glpracr3", 64, 63, 65},
    {"Shanghai Matekibuyuu (JP)", "shngmtkb", 65, 64, 66},
    {"Cool Boarders Arcade Jam (US)", "cbaj", 66, 65, 67},
    {"Dead or Alive++", "doapp", 67, 66, 68},
    {"Tondemo Crisis", "tondemo", 68, 67, 69},
    {"Monster Farm Jump (JP)", "mfjump", 69, 68, 70},
    {"Heaven's Gate", "hvnsgate",  0, 69, 71},
    {"Heaven 's Gate", "hvnsgate", 70,  0,  0},
};

enum class Column { V100, V101, V102 };

// The comparison is exact, so a spelling such as "1.00" counts as unknown and leads to the first
// table. A new release needs a line here as well as its column.
std::optional<Column> ReleaseColumn(const std::string& vornVer) {
  if (vornVer == "1.0") return Column::V100;
  if (vornVer == "1.01") return Column::V101;
  if (vornVer == "1.02" || vornVer == "1.1") return Column::V102;
  return std::nullopt;
}

int NumberIn(const ReleaseRow& row, Column c) {
  switch (c) {
    case Column::V100: return row.v100;
    case Column::V101: return row.v101;
    case Column::V102: return row.v102;
  }
  // Reached only for a value outside the enum; 0 then reads as a game the release lacks.
  return 0;
}

// Number 1 of the first table becomes "1 Street Fighter EX (JP)|SFEXJ". ListText and EntryRomSet
// split this form again at the bar, and TitleInitial relies on the blank after the number.
std::string EntryText(int number, const char* title, const char* romSet) {
  return std::to_string(number) + " " + title + "|" + romSet;
}

std::optional<char32_t> TitleInitial(const std::string& text) {
  // Skipping to the first blank steps over the number, so "12 Star Sweep" gives S. A user's line
  // without a number is treated alike: "Tekken" gives T, but "Dead or Alive" gives o.
  std::size_t blank = text.find(' ');
  std::size_t pos = blank == std::string::npos ? 0 : blank + 1;
  // Empty text and text whose first blank is its last character, such as "12 ", have no initial.
  if (pos >= text.size()) return std::nullopt;
  return DecodeUtf8(text, pos);
}

}  // namespace

// Asks the same function as BuiltInTable, so the two cannot disagree about which table a version
// uses.
bool UsesFirstTable(const std::string& vornVer) { return !ReleaseColumn(vornVer).has_value(); }

std::vector<std::string> BuiltInTable(const std::string& vornVer) {
  std::vector<std::string> entries;
  auto column = ReleaseColumn(vornVer);
  if (!column) {
    // Incremented before use, so the first row gets number 1.
    int number = 0;
    for (const auto& row : kFirstTable) entries.push_back(EntryText(++number, row.title, row.romSet));
    return entries;
  }
  for (const auto& row : kReleaseTable) {
    int number = NumberIn(row, *column);
    if (number == 0) continue;
    // The list grows to the number about to be written, so the rows need not be in number order,
    // and a skipped number would keep an empty string in its place rather than shift the games
    // after it.
    if (entries.size() < static_cast<std::size_t>(number)) entries.resize(number);
    entries[number - 1] = EntryText(number, row.title, row.romSet);
  }
  return entries;
}

Catalogue MakeCatalogue(const std::string& vornVer, const std::vector<std::string>& extraLines) {
  Catalogue catalogue;
  auto put = [&](const std::string& entry) {
    if (catalogue.filled < kCatalogueSlots) catalogue.entries[catalogue.filled++] = entry;
  };
  // The built-in entries go in first, which keeps game k at position k whatever the user's file
  // holds.
  for (const auto& entry : BuiltInTable(vornVer)) put(entry);
  for (const auto& line : extraLines) {
    // Tested before a line is taken, so the flag is set only when a line is really left over. With
    // the 70 games of release 1.0, 130 lines fill the catalogue and leave the flag false; a 131st
    // sets it.
    if (catalogue.filled == kCatalogueSlots) {
      catalogue.extraLinesLeft = true;
      break;
    }
    // A slot is known to be free here, so put cannot drop the line and the count stays right.
    put(line);
    ++catalogue.extraLinesTaken;
  }
  return catalogue;
}

Catalogue BuildCatalogue(const std::string& vornVer, const std::string& appPath) {
  std::vector<std::string> extra;
  std::string listFile = appPath + emu::kGameListFile;
  if (FileExists(listFile)) {
    // Lines past the last free position are dropped anyway: one of them is
    // read, to tell that there are some; the rest are not.
    std::size_t builtIn = BuiltInTable(vornVer).size();
    // The sizes are unsigned: without the test, a table larger than the catalogue would wrap the
    // subtraction to a huge number. Release 1.0 leaves 130 usable positions, so at most 131 lines
    // are asked for.
    std::size_t usable = builtIn < kCatalogueSlots ? kCatalogueSlots - builtIn : 0;
    // If reading fails, extra stays empty and the catalogue holds the built-in games alone.
    if (auto lines = ReadTextLines(listFile, usable + 1)) extra = std::move(*lines);
  }
  return MakeCatalogue(vornVer, extra);
}

std::optional<std::string> DroppedGameListNote(const Catalogue& catalogue, const std::string& appPath) {
  if (!catalogue.extraLinesLeft) return std::nullopt;
  // What is filled but not taken from the file is built in: for release 1.0 the note speaks of the
  // first 130 lines, 200 entries and 70 built in.
  return "Only the first " + std::to_string(catalogue.extraLinesTaken) + " lines of " +
         ResolvePath(appPath + emu::kGameListFile) + " are listed: the game list holds at most " +
         std::to_string(kCatalogueSlots) + " entries, " + std::to_string(catalogue.filled - catalogue.extraLinesTaken) +
         " of them built in.";
}

std::string EntryAt(const Catalogue& catalogue, int position) {
  if (position < 1 || position > kCatalogueSlots) return {};
  // Slots past `filled` still hold their initial empty string, so an empty result can mean a
  // position out of range, an unused slot or an empty line of the user's file.
  return catalogue.entries[position - 1];
}

std::string ListText(const std::string& entry) {
  std::size_t bar = entry.find('|');
  if (bar == std::string::npos) return entry;
  return Trim(entry.substr(0, bar));
}

// The number is read from the text, not taken from the row in the list, because the filter leaves
// out entries and so shifts the rows.
std::int32_t GameNumber(const std::string& listText) { return LeadingNumber(listText); }

std::string RomsFolderFromLines(const std::vector<std::string>& lines, const std::string& appPath) {
  std::string folder = appPath + emu::kRomsFolder;
  for (const auto& line : lines) {
    auto setting = SplitOptionLine(line);
    if (!setting || setting->key != "roms-directory") continue;
    // An empty value names no folder; the core options reader keeps its
    // default for it too, rather than sending the search to the root.
    if (std::string value = Unquote(setting->value); !value.empty()) folder = value;
    // This stands outside the test for an empty value, so the first matching line decides even
    // when it is empty: a later line with a folder is not looked at.
    break;
  }
  // back() needs a non-empty string. That holds because an empty value was refused above and the
  // default ends in the name of the roms folder.
  if (folder.back() != platform::Separator()) folder += platform::Separator();
  return folder;
}

std::string RomsFolder(const std::string& appPath) {
  std::string options = appPath + emu::kCoreOptionsFile;
  // Stays empty when the options file is missing or cannot be read, which leads to the default
  // folder.
  std::vector<std::string> lines;
  if (FileExists(options)) {
    if (auto read = ReadTextLines(options)) lines = std::move(*read);
  }
  return RomsFolderFromLines(lines, appPath);
}

namespace {

// The archives that make a rom set present, in the order they count.
std::vector<std::string> RomArchives(const std::string& romSet) {
  std::vector<std::string> names{romSet + ".zip"};
  // The set "sfexj" is looked for as "sfexj.zip" and then as "sfex.zip". The empty test comes
  // first because back() on an empty string is undefined.
  if (!romSet.empty() && (romSet.back() == 'j' || romSet.back() == 'J'))
    names.push_back(romSet.substr(0, romSet.size() - 1) + ".zip");
  return names;
}

// The rom set of an entry with a "|", trimmed.
std::optional<std::string> EntryRomSet(const std::string& entry) {
  // Splits at the first bar, as ListText does, so a further bar becomes part of the rom set.
  std::size_t bar = entry.find('|');
  if (bar == std::string::npos) return std::nullopt;
  return Trim(entry.substr(bar + 1));
}

}  // namespace

bool RomSetPresent(const FolderListing& romsFolder, const std::string& romSet) {
  for (const auto& archive : RomArchives(romSet))
    if (romsFolder.FileExists(archive)) return true;
  return false;
}

// With the filter on, an index into the result is not a catalogue position, since dropped entries
// leave no gap.
std::vector<std::string> GameListTexts(const Catalogue& catalogue, bool filterOn, const std::string& romsFolder) {
  // Stays unset with the filter off, so the roms folder is then not read at all.
  std::optional<FolderListing> roms;
  if (filterOn) {
    // Only the catalogue's archives are looked for: a shared folder of many
    // thousands of files costs one pass over it.
    std::vector<std::string> archives;
    // The names come from RomArchives, as those RomSetPresent asks for do. The two must stay in
    // step: an archive that is not collected here is not looked for in the folder, and its game
    // would drop out of the list.
    for (int i = 0; i < catalogue.filled; ++i)
      if (auto romSet = EntryRomSet(catalogue.entries[i]))
        for (auto& archive : RomArchives(*romSet)) archives.push_back(std::move(archive));
    roms.emplace(romsFolder, archives);
  }
  std::vector<std::string> texts;
  for (int i = 0; i < catalogue.filled; ++i) {
    const std::string& entry = catalogue.entries[i];
    auto romSet = EntryRomSet(entry);
    // Without a bar there is no rom set to check, so the entry is kept as it stands, which is also
    // what ListText would give for it.
    if (!romSet) {
      texts.push_back(entry);
      continue;
    }
    if (roms && !RomSetPresent(*roms, *romSet)) continue;
    texts.push_back(ListText(entry));
  }
  return texts;
}

// The result owns its catalogue and folder name and refers to neither the store nor the arguments,
// so it can be moved to another thread while those change or go away.
GameListSource PrepareGameList(const std::string& vornVer, const std::string& appPath, const SettingsStore& store) {
  GameListSource source;
  source.filterOn = ReadPrefBoolean(store, Pref::ListAvailableGames).value_or(false);
  source.catalogue = BuildCatalogue(vornVer, appPath);
  source.romsFolder = RomsFolder(appPath);
  return source;
}

GameList CompleteGameList(GameListSource source) {
  GameList list;
  // The texts have to be made before the next line moves the catalogue out of the source.
  list.texts = GameListTexts(source.catalogue, source.filterOn, source.romsFolder);
  list.catalogue = std::move(source.catalogue);
  return list;
}

GameList FillGameList(const std::string& vornVer, const std::string& appPath, const SettingsStore& store) {
  return CompleteGameList(PrepareGameList(vornVer, appPath, store));
}

std::optional<int> FindByTitleInitial(const std::vector<std::string>& texts, int selected, char32_t key) {
  const int count = static_cast<int>(texts.size());
  const char32_t wanted = FoldCase(key);
  auto matches = [&](int i) {
    auto initial = TitleInitial(texts[i]);
    // A text without an initial matches no key.
    return initial && FoldCase(*initial) == wanted;
  };
  // With nothing selected, -1, the search starts at 0; the max keeps any lower value from giving a
  // negative index.
  for (int i = std::max(selected + 1, 0); i < count; ++i)
    if (matches(i)) return i;
  // This pass runs over the whole list, the selected entry included, so when that is the only
  // match its own index is returned. The entries after it are tested again, but they have already
  // failed to match.
  for (int i = 0; i < count; ++i)
    if (matches(i)) return i;
  return std::nullopt;
}

std::optional<int> JumpToInitialRun(const std::vector<std::string>& texts, int selected, int direction) {
  const int count = static_cast<int>(texts.size());
  if (selected < 0 || selected >= count) return std::nullopt;
  // Two empty results compare equal, so neighbouring texts without an initial form a run of their
  // own.
  auto initial = [&](int i) -> std::optional<char32_t> {
    auto c = TitleInitial(texts[static_cast<std::size_t>(i)]);
    if (c) return FoldCase(*c);
    return std::nullopt;
  };
  // Anything but a positive direction, 0 included, moves backwards. With the initials S S R R K,
  // index 0 goes forward to 2; index 3 goes back to 2, 2 goes back to 0, and 0 has nowhere to go.
  if (direction > 0) {
    for (int i = selected + 1; i < count; ++i)
      if (initial(i) != initial(selected)) return i;
    // The selected run is the last one; unlike FindByTitleInitial, this does not wrap to the
    // start.
    return std::nullopt;
  }
  // To the start of the selected run; from there, to the start of the run before it.
  int i = selected;
  while (i > 0 && initial(i - 1) == initial(selected)) --i;
  if (i != selected) return i;
  // This must come before the step below, which would otherwise read the entry at -1.
  if (i == 0) return std::nullopt;
  // i - 1 is the last entry of the run before; its initial is the one to follow back to that run's
  // start.
  int start = i - 1;
  while (start > 0 && initial(start - 1) == initial(i - 1)) --start;
  return start;
}

}  // namespace vorn
