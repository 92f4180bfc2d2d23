/*
 * Checks how the launcher's game list is put together, from a version string to the texts shown
 * and the keys that move through them. The version picks a built-in table, lines of the user's
 * gamelist.txt follow it, and the result is a catalogue of at most 200 raw entries addressed from
 * position 1. Texts are cut from those entries at the bar, and with the filter on, an entry with a
 * bar stays only if its archive is in the roms folder. Jumping by first letter then works on the
 * finished texts, with indices from 0. Tests that touch the disk fill their own temporary folder
 * first and read it afterwards.
 */
#include "launcher/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "common/platform/platform.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::TempDir;
using test::WriteBytes;
using test::WriteSized;

// No user lines and the filter off, so the texts depend on the version alone and a game needs no
// archive to be listed.
std::vector<std::string> AllListTexts(const std::string& vornVer) {
  return GameListTexts(MakeCatalogue(vornVer, {}), false, "");
}

// Roms folders come back with a closing separator, so expected values are built with the
// platform's own and hold on Windows and elsewhere alike.
std::string WithSeparator(const std::string& folder) { return folder + platform::Separator(); }

// 7.7 gives the same count and end rows as 0.5 and 0.9, while 1.0, 1.01 and 1.02 differ from each
// other. Inserting or removing a row therefore means renumbering the rows after it and adjusting
// the count here.
TEST(Catalogue, EachReleaseHasItsTableNumberedByPosition) {
  struct Case {
    const char* vornVer;
    std::size_t count;
    const char* first;
    const char* last;
  } cases[] = {
      {"0.5", 26, "1 Street Fighter EX (JP)", "26 Kosodate Quiz My Angel 3 (JP) Ver. A"},
      {"0.9", 26, "1 Street Fighter EX (JP)", "26 Kosodate Quiz My Angel 3 (JP) Ver. A"},
      {"7.7", 26, "1 Street Fighter EX (JP)", "26 Kosodate Quiz My Angel 3 (JP) Ver. A"},
      {"1.0", 70, "1 Star Gladiator (JP)", "70 Heaven 's Gate"},
      {"1.01", 69, "1 Star Gladiator (JP)", "69 Heaven's Gate"},
      {"1.02", 71, "1 Star Gladiator (US 960627)", "71 Heaven's Gate"},
      {"1.1", 71, "1 Star Gladiator (US 960627)", "71 Heaven's Gate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vornVer);
    // The raw rows still carry the bar and rom set; the texts below have lost them. Counts are
    // checked on the rows, first and last titles on the texts.
    auto table = BuiltInTable(c.vornVer);
    ASSERT_EQ(table.size(), c.count);
    auto texts = AllListTexts(c.vornVer);
    EXPECT_EQ(texts.front(), c.first);
    EXPECT_EQ(texts.back(), c.last);
    // The preview finds an entry's rom set by taking its number as a position.
    for (std::size_t k = 1; k <= table.size(); ++k) {
      // k counts from 1 and the vector from 0, so table[0] must start with 1. A row slipped in
      // after row 7 without renumbering would leave the old row 8 at k = 9 and fail here.
      EXPECT_EQ(GameNumber(ListText(table[k - 1])), static_cast<int>(k)) << table[k - 1];
      // An entry without a bar counts as free text: it has no rom set to look up and stays listed
      // even with the filter on, which would be wrong for a built-in game.
      EXPECT_NE(table[k - 1].find('|'), std::string::npos) << table[k - 1];
    }
  }
}

// Whole entries are compared, rom set included, because titles and sets do not move together.
// Position 7 is the JP Street Fighter EX 2 in 1.0 but the US one in 1.01, and both use sfex2j.
// Positions 50 and 51 of 1.0 differ by one letter in the set, dunkmnia and dunkmnic. Odd spacing
// and case, as in "Psychic Force(JP)" and SFEXJ, are part of the expected value.
TEST(Catalogue, RowsThatAreEasyToGetWrong) {
  struct Case {
    const char* vornVer;
    int position;
    const char* entry;
  } cases[] = {
      {"0.9", 1, "1 Street Fighter EX (JP)|SFEXJ"},
      {"0.9", 16, "16 Beastorizer (bootleg)|beastorizer"},
      {"0.9", 17, "17 Psychic Force(JP)|psyforce"},
      {"0.5", 20, "20 Soul Edge (JP) Ver. C|souledge"},
      {"1.0", 6, "6 Street Fighter EX 2 (US)|sfex2j"},
      {"1.0", 7, "7 Street Fighter EX 2 (JP)|sfex2j"},
      {"1.01", 7, "7 Street Fighter EX 2 (US)|sfex2j"},
      {"1.01", 8, "8 Street Fighter EX 2 (JP)|sfex2j"},
      {"1.0", 2, "2 Street Fighter EX (JP)|sfexj"},
      {"1.01", 2, "2 Street Fighter EX (US)|sfex"},
      {"1.0", 31, "31 Magical Date EX - sotsugyou kokuhaku daisakusen (JP 2.01J)|mgcldtex"},
      {"1.0", 50, "50 Dunk Mania (JP) DM2 Ver. C|dunkmnia"},
      {"1.0", 51, "51 Dunk Mania (JP) DM1 Ver. C|dunkmnic"},
      {"1.01", 51, "51 Dunk Mania (US) DM2 Ver. C|dunkmnia"},
      {"1.02", 52, "52 Dunk Mania (US) DM2 Ver. C|dunkmnia"},
      {"1.0", 58, "58 Ehrgeiz (JP) Ver. A|ehrgeiz"},
      {"1.01", 59, "59 Ehrgeiz (US) Ver. A|ehrgeiz"},
      {"1.0", 59, "59 Tekken 3 (JP) Ver. A|tekken3"},
      {"1.1", 61, "61 Tekken 3 (JP) Ver. A|tekken3"},
      {"1.0", 63, "63 Super World Stadium 99 (JP) Ver. A|sws99"},
      {"1.01", 63, "63 Gallop Racer 3 (JP)|glpracr3"},
      {"1.02", 20, "20 Kikaioh (JP 980914)|kikaioh"},
      {"1.02", 68, "68 Dead or Alive++|doapp"},
  };
  for (const auto& c : cases) {
    auto catalogue = MakeCatalogue(c.vornVer, {});
    EXPECT_EQ(EntryAt(catalogue, c.position), c.entry) << c.vornVer << " " << c.position;
  }
  // 1.0 lists these two games at 59 and 63, and 1.1 has Tekken 3 again at 61, so copying rows
  // between tables could bring them into 1.01. Searching for part of the title catches a region or
  // version variant too.
  for (const auto& entry : BuiltInTable("1.01")) {
    EXPECT_EQ(entry.find("Tekken 3"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("Super World Stadium"), std::string::npos) << entry;
  }
}

// The 0.9 table fills 1 to 26, so the user's line lands on 27. Position 28 is within range but
// unfilled, and it answers the same empty text as a position outside 1 to 200, so callers need no
// range check of their own.
TEST(Catalogue, EntryAtAnswersOnlyPositionsOneTo200) {
  auto catalogue = MakeCatalogue("0.9", {"27 Extra|extra"});
  EXPECT_EQ(EntryAt(catalogue, 27), "27 Extra|extra");
  EXPECT_EQ(EntryAt(catalogue, 28), "");
  for (int position : {0, -1, 201, 100000}) EXPECT_EQ(EntryAt(catalogue, position), "") << position;
}

// User lines are stored as written and tidied when texts are made, so the raw entry and its list
// text can differ.
TEST(Catalogue, GameListLinesFollowTheTableUnchanged) {
  TempDir dir;
  // Found without regard to case, as Windows would.
  WriteBytes(dir / "GameList.TXT",
             "72 Extra Game|extra\r\n"
             "  73 Spaced Title  | spaced \r\n"
             "  free text without a bar  \r\n"
             "\r\n"
             "74 Last|last\r\n");
  auto catalogue = BuildCatalogue("1.02", dir.App());
  // 71 built-in rows plus five lines. The blank line takes a position as well, so "74 Last" sits
  // at 76 despite its number, while the line end after it adds no sixth entry.
  ASSERT_EQ(catalogue.filled, 76);
  EXPECT_EQ(EntryAt(catalogue, 73), "  73 Spaced Title  | spaced ");

  // Blanks around a title go when there is a bar to cut at; a line without one keeps its blanks.
  const std::vector<std::string> expectedTail = {"72 Extra Game", "73 Spaced Title", "  free text without a bar  ",
                                                 "", "74 Last"};
  auto texts = GameListTexts(catalogue, false, dir.App());
  ASSERT_EQ(texts.size(), 76u);
  // Indices 0 to 70 are the built-in games. The size is asserted first because begin() + 71 is not
  // valid on a shorter vector.
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 71, texts.end()), expectedTail);

  // With the filter on and only the user's archives present, the built-in
  // games go and the lines without a bar stay; the rom set is trimmed.
  WriteBytes(dir / "roms/extra.zip", "PK");
  WriteBytes(dir / "roms/spaced.zip", "PK");
  // The same catalogue is used again: filtering happens while the texts are made, not while the
  // catalogue is built. "74 Last" drops out because there is no last.zip.
  texts = GameListTexts(catalogue, true, RomsFolder(dir.App()));
  EXPECT_EQ(texts, (std::vector<std::string>{"72 Extra Game", "73 Spaced Title", "  free text without a bar  ", ""}));
}

// A file of zero bytes adds no entry, unlike a blank line between others, which does.
TEST(Catalogue, NoOrEmptyGameListGivesTheTableAlone) {
  TempDir dir;
  EXPECT_EQ(BuildCatalogue("1.01", dir.App()).filled, 69);
  WriteBytes(dir / "gamelist.txt", "");
  EXPECT_EQ(BuildCatalogue("1.01", dir.App()).filled, 69);
}

TEST(Catalogue, HoldsAtMost200Entries) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 140; ++i) lines.push_back("Line " + std::to_string(i));
  auto catalogue = MakeCatalogue("1.1", lines);
  EXPECT_EQ(catalogue.filled, 200);
  EXPECT_EQ(EntryAt(catalogue, 200), "Line 129");
  auto texts = GameListTexts(catalogue, false, "");
  ASSERT_EQ(texts.size(), 200u);
  EXPECT_EQ(texts.back(), "Line 129");
}

// Lines past position 200 are dropped, but never without a word; a list that
// fills the last position exactly drops nothing.
TEST(Catalogue, DroppedGameListLinesAreTold) {
  // 129 and 130 lie on either side of the limit. The note tells how many lines were kept, not how
  // many were lost, so 130 and 5000 lines give the same text.
  const struct {
    int lines;
    std::optional<std::string> note;  // "%" stands for the file
  } cases[] = {
      {1, std::nullopt},
      {129, std::nullopt},
      {130, "Only the first 129 lines of % are listed: the game list holds at most 200 entries, 71 of them built in."},
      {5000, "Only the first 129 lines of % are listed: the game list holds at most 200 entries, 71 of them built in."},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string file;
    for (int i = 1; i <= c.lines; ++i) file += std::to_string(100 + i) + " Game|g" + std::to_string(i) + "\r\n";
    WriteBytes(dir / "GAMELIST.txt", file);
    const Catalogue catalogue = BuildCatalogue("1.1", dir.App());
    EXPECT_EQ(catalogue.filled, std::min(200, 71 + c.lines)) << c.lines;
    std::optional<std::string> expected = c.note;
    // The note carries the full path with the file's name as it is on disk, here in capitals. The
    // path differs with each temporary folder, so it is put in at run time.
    if (expected) expected->replace(expected->find('%'), 1, dir / "GAMELIST.txt");
    std::optional<std::string> note = DroppedGameListNote(catalogue, dir.App());
#ifdef _WIN32
    // Windows names the file as asked, in any case.
    for (auto* text : {&note, &expected})
      if (*text) std::transform((*text)->begin(), (*text)->end(), (*text)->begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
#endif
    EXPECT_EQ(note, expected) << c.lines;
  }
}

// The fallback goes one way: sg2j is satisfied by sg2.zip, but sfexjx is not satisfied by
// sfexj.zip. It also keeps the size rule, so emptyj finds empty.zip and still counts as absent.
TEST(Catalogue, RomSetPresence) {
  TempDir dir;
  WriteSized(dir / "roms/sfexj.zip", 10);
  WriteSized(dir / "roms/sg2.zip", 10);
  WriteSized(dir / "roms/empty.zip", 0);
  const std::string roms = dir.App() + "roms" + platform::Separator();
  struct Case {
    const char* romSet;
    bool present;
  } cases[] = {
      {"sfexj", true},  {"SFEXJ", true},   // archive names match without regard to case
      {"sg2j", true},   {"SG2J", true},    // a trailing j or J also accepts the set without it
      {"sg2", true},    {"sfexpj", false}, {"sfexjx", false}, {"sfe", false},
      {"empty", false}, {"emptyj", false},  // a 0-byte archive is absent
      {"", false},
  };
  // Made after the archives are written, and one listing serves all the lookups below.
  const FolderListing listing(roms);
  for (const auto& c : cases) EXPECT_EQ(RomSetPresent(listing, c.romSet), c.present) << c.romSet;
}

// SFEX.zip alone brings in the JP games as well: entry 1 of 0.9 has the set SFEXJ, which has no
// archive of its own, so the trailing J is dropped and SFEX matches. The archives hold just two
// bytes, since presence goes by name and size and not by a readable zip. ts2.zip would add a game
// if the default folder were searched too.
TEST(Catalogue, FilterKeepsOnlyGamesWithArchivesInTheConfiguredFolder) {
  TempDir dir;
  WriteBytes(dir / "Vorn Roms/SFEX.zip", "PK");
  WriteBytes(dir / "Vorn Roms/kikaioh.zip", "PK");
  WriteBytes(dir / "roms/ts2.zip", "PK");  // the default folder, not the configured one
  // The folder is lower-cased on reading; the lookup still finds it.
  WriteBytes(dir / "vorn.cfg", "--use-sound=yes\r\n--roms-directory=\"" + (dir / "Vorn Roms") + "\"\r\n");

  struct Case {
    const char* vornVer;
    std::vector<std::string> expected;
  } cases[] = {
      {"1.02", {"2 Street Fighter EX (US 961219)", "3 Street Fighter EX (JP 961130)", "20 Kikaioh (JP 980914)"}},
      {"0.9", {"1 Street Fighter EX (JP)", "2 Street Fighter EX (ASIA)", "12 Kikaioh (JP)"}},
  };
  MemorySettingsStore store;
  store.Set("Settings", "ListAvailableGames", "1");
  for (const auto& c : cases) EXPECT_EQ(FillGameList(c.vornVer, dir.App(), store).texts, c.expected) << c.vornVer;
}

// The list's size shows the switch: built-in rows all have a bar, so a working filter leaves 0 of
// them and an idle one leaves all 26. A value that can't be read, such as "yes", shows the full
// list.
TEST(Catalogue, FilterSwitchIsReadAsBooleanAndOffWhenUnreadable) {
  TempDir dir;  // no archives: a working filter empties the list
  struct Case {
    std::optional<std::string> stored;
    bool filterOn;
  } cases[] = {
      {std::nullopt, false}, {"0", false}, {"1", true}, {"True", true}, {"-1", true}, {"yes", false}, {"", false},
  };
  for (const auto& c : cases) {
    MemorySettingsStore store;
    // With nothing stored the key is absent altogether, which is a different case from the stored
    // empty text.
    if (c.stored) store.Set("Settings", "ListAvailableGames", *c.stored);
    EXPECT_EQ(FillGameList("0.9", dir.App(), store).texts.size(), c.filterOn ? 0u : 26u) << c.stored.value_or("(none)");
  }
}

// The option must start the line with two dashes and be followed by an equals sign, blanks allowed
// between. The value loses its outer blanks and quotes, is lower-cased and gets one closing
// separator, not a second if it has one. A relative value such as "first" is not joined to the app
// folder.
TEST(Catalogue, RomsFolderComesFromTheFirstRomsDirectoryLine) {
  const std::string app = WithSeparator("/app");
  struct Case {
    std::vector<std::string> lines;
    std::string expected;
  } cases[] = {
      {{}, app + "roms" + platform::Separator()},
      {{"--Roms-Directory = C:\\ROMS"}, WithSeparator("c:\\roms")},
      {{"--roms-directory=\"D:\\Games\\Roms\""}, WithSeparator("d:\\games\\roms")},
      {{"--roms-directory= \"/Data/My Roms\" "}, WithSeparator("/data/my roms")},
      {{"--roms-directory=" + WithSeparator("/data")}, WithSeparator("/data")},
      {{"--use-sound=yes", "--roms-directory=first", "--roms-directory=second"}, WithSeparator("first")},
      {{" --roms-directory=indented", "-roms-directory=short", "--roms-directory"}, app + "roms" + platform::Separator()},
      {{"--roms-directory-x=other", "--roms-directory=ok"}, WithSeparator("ok")},
      // An empty value keeps the default and still ends the reading.
      {{"--roms-directory=", "--roms-directory=later"}, app + "roms" + platform::Separator()},
      {{"--roms-directory=\"\""}, app + "roms" + platform::Separator()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RomsFolderFromLines(c.lines, app), c.expected) << (c.lines.empty() ? "" : c.lines.front());
  }
}

// The folder is read afresh on each call, so a file written between two calls takes effect at
// once. A game's own options file under cfg does not change where the list looks for archives.
TEST(Catalogue, RomsFolderReadsOnlyTheGlobalCoreOptionsFile) {
  TempDir dir;
  EXPECT_EQ(RomsFolder(dir.App()), dir.App() + "roms" + platform::Separator());
  WriteBytes(dir / "cfg/1 Street Fighter EX (JP)_vorn.cfg", "--roms-directory=elsewhere\r\n");
  EXPECT_EQ(RomsFolder(dir.App()), dir.App() + "roms" + platform::Separator());
  WriteBytes(dir / "vorn.cfg", "--roms-directory=Global\r\n");
  EXPECT_EQ(RomsFolder(dir.App()), WithSeparator("global"));
}

// The text ends at the first bar, so "|a|b" is dropped whole. A number of 0 means the entry has
// none, and since positions start at 1 it can't be taken for a real one.
TEST(Catalogue, ListTextAndGameNumber) {
  struct Case {
    const char* entry;
    const char* listText;
    int number;
  } cases[] = {
      {"20 Soul Edge (JP) Ver. C|souledge", "20 Soul Edge (JP) Ver. C", 20},
      {"  72 Extra  |a|b", "72 Extra", 72},
      {"  no bar  ", "  no bar  ", 0},
      {"", "", 0},
      {"|only", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListText(c.entry), c.listText) << c.entry;
    EXPECT_EQ(GameNumber(ListText(c.entry)), c.number) << c.entry;
  }
}

// The initial is the character after the first blank, not the entry's number. The search starts
// just below the selected entry, so pressing the same key again steps through the matches: K goes
// from 12 to 26, then wraps round to 12.
TEST(Catalogue, TitleInitialSearchWrapsOnce) {
  auto first = AllListTexts("0.9");
  // A text that is not in the list gives first.size(), one past the last index, so the selected
  // texts in the cases must match the table exactly.
  auto indexOf = [&](const std::string& text) {
    return static_cast<int>(std::find(first.begin(), first.end(), text) - first.begin());
  };
  struct Case {
    std::string selected;
    char32_t key;
    std::string expected;  // empty: no match
  } cases[] = {
      {"11 Strider 2 (USA)", U'S', "15 Sonic Wings Limited (JP)"},
      {"11 Strider 2 (USA)", U's', "15 Sonic Wings Limited (JP)"},
      {"25 Star Sweep (JP) Ver. A", U'S', "1 Street Fighter EX (JP)"},
      {"1 Street Fighter EX (JP)", U'T', "14 Tetris The Grand Master (JP)"},
      {"12 Kikaioh (JP)", U'K', "26 Kosodate Quiz My Angel 3 (JP) Ver. A"},
      {"26 Kosodate Quiz My Angel 3 (JP) Ver. A", U'K', "12 Kikaioh (JP)"},
      {"1 Street Fighter EX (JP)", U'Z', ""},
  };
  for (const auto& c : cases) {
    auto found = FindByTitleInitial(first, indexOf(c.selected), c.key);
    if (c.expected.empty()) {
      // Index 0 is a valid match, as when S from entry 25 wraps to entry 1, so it is the optional
      // that tells a match from none, not the number in it.
      EXPECT_FALSE(found) << c.selected;
    } else {
      ASSERT_TRUE(found) << c.selected;
      EXPECT_EQ(first[*found], c.expected) << c.selected;
    }
  }
}

// Texts are UTF-8 while the key is a single code point, so the two bytes C3 89 have to be decoded
// to U+00C9 before comparing. A selection of -1 starts the search at index 0, and texts without an
// initial are passed over.
TEST(Catalogue, TitleInitialOfUnusualTexts) {
  const std::vector<std::string> texts = {"Zed", "", "9 ", "5 \xC3\x89lan", "7 2049", "8 alpha"};
  struct Case {
    int selected;
    char32_t key;
    std::optional<int> expected;
  } cases[] = {
      {-1, U'Z', 0},             // no blank: the first character
      {0, U'Z', 0},              // the selected entry itself is found on the wrap
      {-1, U'9', std::nullopt},  // nothing after the blank
      {-1, U'\u00E9', 3},        // Latin-1 letters fold as well
      {-1, U'\u00C9', 3},
      {-1, U'2', 4},
      {5, U'A', 5},
      {-1, U' ', std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindByTitleInitial(texts, c.selected, c.key), c.expected) << c.selected << " " << int(c.key);
  // With no entries there is nothing to wrap round, and the answer is no match.
  EXPECT_FALSE(FindByTitleInitial({}, -1, U'A'));
}

// Unlike the search by key, these jumps stop at the ends of the list. Going back from index 2, the
// entry before is "2 Sonic", and its run is followed up to index 0. From index 1 the jump stays
// within the run and also lands on 0. "4 strider" is a run of its own because Tekken lies between
// it and the other S titles.
TEST(JumpToInitialRun, MovesBetweenRunsOfTheSameInitial) {
  // Runs in list order (not sorted): S S T s X; "s" runs with "S".
  const std::vector<std::string> texts = {"1 Star A", "2 Sonic", "3 Tekken", "4 strider", "5 Xevious", "6 Tetris"};
  struct Case {
    int selected, direction;
    std::optional<int> expected;
  } cases[] = {
      {0, 1, 2},             // past the rest of the S run
      {1, 1, 2},
      {2, 1, 3},             // a run of one
      {3, 1, 4},
      {5, 1, std::nullopt},  // the last run
      {5, -1, 4},            // back to the start of the run before
      {4, -1, 3},
      {3, -1, 2},
      {2, -1, 0},            // to the start of the S run, not its last entry
      {1, -1, 0},            // inside a run: to its start first
      {0, -1, std::nullopt},
      {-1, 1, std::nullopt}, // nothing selected
  };
  for (const auto& c : cases)
    EXPECT_EQ(JumpToInitialRun(texts, c.selected, c.direction), c.expected) << c.selected << " " << c.direction;
}

}  // namespace
}  // namespace vorn
