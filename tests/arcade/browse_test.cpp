#include "arcade/browse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "arcade/arcade_host.h"
#include "common/settings_store.h"

namespace vorn {
namespace {

TEST(ArcadeBrowse, ListWindowKeepsTheSelectionInTheMiddleRow) {
  struct Case {
    int count, selected, rows;
    std::vector<int> shown;
  } cases[] = {
      {10, 5, 5, {3, 4, 5, 6, 7}},
      {10, 0, 5, {-1, -1, 0, 1, 2}},      // first game: nothing above it
      {10, 9, 5, {7, 8, 9, -1, -1}},      // last game: nothing below it
      {2, 1, 7, {-1, -1, 0, 1, -1, -1, -1}},
      {0, 0, 3, {-1, -1, -1}},            // an empty list
      {5, -1, 3, {-1, -1, -1}},           // nothing selected
      {5, 7, 3, {-1, -1, -1}},            // a selection past the list
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListWindow(c.count, c.selected, c.rows), c.shown) << c.count << " " << c.selected << " " << c.rows;
}

TEST(ArcadeBrowse, MovesStayInsideTheList) {
  struct Case {
    int count, selected, delta, expected;
  } cases[] = {
      {10, 3, 1, 4}, {10, 3, -1, 2}, {10, 0, -1, 0}, {10, 9, 1, 9},
      {10, 2, 8, 9}, {10, 7, -8, 0}, {10, -1, 1, 0}, {0, 0, 1, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MoveSelection(c.count, c.selected, c.delta), c.expected) << c.selected << " + " << c.delta;
}

TEST(ArcadeBrowse, SplitsNumberAndTitle) {
  struct Case {
    const char* text;
    const char* number;
    const char* title;
  } cases[] = {
      {"20 Soul Edge (JP) Ver. C", "20", "Soul Edge (JP) Ver. C"},
      {"72 Extra Game", "72", "Extra Game"},
      {"Extra Game", "", "Extra Game"},      // a gamelist.txt line without a number
      {"3D Game", "", "3D Game"},            // digits that are part of the title
      {"7", "7", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    GameCaption got = SplitGameText(c.text);
    EXPECT_EQ(got.number, c.number) << c.text;
    EXPECT_EQ(got.title, c.title) << c.text;
  }
}

TEST(ArcadeBrowse, MenuListsOnlyRenderersThatAreThere) {
  MenuState state;
  state.rendererEnabled[static_cast<int>(Renderer::OGL)] = false;
  state.renderer = Renderer::Glide;
  state.gameSetting = true;
  std::vector<MenuRow> rows = MenuRows(state);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].text, "Renderer: D3D");
  EXPECT_FALSE(rows[0].marked);
  EXPECT_EQ(rows[1].text, "Renderer: Glide");
  EXPECT_EQ(rows[1].renderer, Renderer::Glide);
  EXPECT_TRUE(rows[1].marked);
  EXPECT_EQ(rows[2].command, MenuCommand::GameSetting);
  EXPECT_EQ(rows[2].text, "Game Setting: On");
  EXPECT_EQ(rows[3].command, MenuCommand::Order);
  EXPECT_EQ(rows[3].text, "Order: By Number");
  EXPECT_FALSE(rows[3].marked);
  EXPECT_EQ(rows[4].command, MenuCommand::Leave);
  EXPECT_EQ(rows[5].command, MenuCommand::Quit);

  state.gameSetting = false;
  state.order = ArcadeOrder::Title;
  for (bool& on : state.rendererEnabled) on = false;
  rows = MenuRows(state);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].text, "Game Setting: Off");
  EXPECT_EQ(rows[1].text, "Order: By Title");
  EXPECT_TRUE(rows[1].marked);

  // With a game selected: its favourite mark, and the undo once there is a version to go back to.
  state.hasGame = true;
  state.favourite = true;
  state.canUndo = true;
  rows = MenuRows(state);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1].command, MenuCommand::Favourite);
  EXPECT_EQ(rows[1].text, "Remove from Favourites");
  EXPECT_EQ(rows[3].command, MenuCommand::UndoSettings);
  EXPECT_EQ(rows[3].text, "Undo last settings change");
  // A cabinet: no undo, no way out of arcade mode, no quitting.
  state.kiosk = true;
  rows = MenuRows(state);
  ASSERT_EQ(rows.size(), 3u);
  for (const MenuRow& r : rows)
    for (MenuCommand hidden : {MenuCommand::UndoSettings, MenuCommand::Leave, MenuCommand::Quit})
      EXPECT_NE(r.command, hidden) << r.text;
  state.kiosk = false;
  state.favourite = false;
  state.canUndo = false;
  rows = MenuRows(state);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1].text, "Add to Favourites");
  EXPECT_EQ(rows[3].command, MenuCommand::Leave);

  EXPECT_EQ(MoveMenuCursor(5, 4, 1), 0);
  EXPECT_EQ(MoveMenuCursor(5, 0, -1), 4);
  EXPECT_EQ(MoveMenuCursor(5, 2, 1), 3);
}

// Listed by number, not by title: the jumps go by the titles' own order.
const std::vector<std::string> kMixed = {
    "1 Tekken", "2 Soul Edge", "3 Air Gallet", "4 Street Fighter", "5 tetris", "6 Bloody Roar", "7 3D Game",
    "8 \xC3\x89lan Vital",  // "Élan": a Latin-1 capital
};

TEST(ArcadeLetters, ShouldersGoToTheNextInitialInAlphabeticalOrder) {
  struct Case {
    int selected, direction;
    std::optional<int> expected;
  } cases[] = {
      {2, 1, 5},              // Air -> Bloody, not the next entry of the list
      {5, 1, 1},              // Bloody -> the first S title, Soul Edge
      {1, 1, 0},              // S -> T: Tekken before tetris, case ignored
      {0, 1, 7},              // T -> É, after every ASCII letter
      {7, 1, std::nullopt},   // the last initial
      {3, -1, 1},             // Street: to the first S title first
      {1, -1, 5},             // from there to the first B title
      {4, -1, 0},             // tetris -> Tekken
      {6, -1, std::nullopt},  // "3D Game": a digit sorts first
      {6, 1, 2},
      {-1, 1, 6},             // nothing selected: the first title
      {-1, -1, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JumpLetter(kMixed, c.selected, c.direction), c.expected) << c.selected << " " << c.direction;
  EXPECT_EQ(JumpLetter({}, 0, 1), std::nullopt);
}

TEST(ArcadeLetters, TypingGoesToTitlesBeginningWithTheKey) {
  struct Case {
    char32_t typed;
    int selected;
    std::optional<int> expected;
  } cases[] = {
      {U's', 0, 1},             // the alphabetically first S title
      {U'S', 1, 3},             // typed again: the next one
      {U's', 3, 1},             // and round to the first
      {U't', 6, 0},
      {U'T', 0, 4},
      {U'3', 0, 6},             // a digit that begins a title
      {U'1', 0, std::nullopt},  // the game number is not the title
      {U'\u00E9', 0, 7},        // é finds "Élan"
      {U'x', 2, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JumpTyped(kMixed, c.selected, c.typed), c.expected) << static_cast<unsigned>(c.typed) << " from " << c.selected;
}

TEST(ArcadePictures, AspectBoxKeepsTheShapeInsideTheBox) {
  struct Case {
    const char* what;
    int width, height, boxWidth, boxHeight;
    AspectRect expected;
  } cases[] = {
      {"vertical", 240, 320, 800, 600, {175, 0, 450, 600}},
      {"wide 16:9", 1920, 1080, 800, 600, {0, 75, 800, 450}},
      {"square", 500, 500, 800, 600, {100, 0, 600, 600}},
      {"tiny 4:3, enlarged", 4, 3, 800, 600, {0, 0, 800, 600}},
      {"tiny vertical", 2, 3, 800, 600, {200, 0, 400, 600}},
      {"a line", 3000, 1, 800, 600, {0, 299, 800, 1}},
      {"vertical in a tall box", 240, 320, 300, 1000, {0, 300, 300, 400}},
      {"no picture", 0, 0, 800, 600, {}},
      {"no box", 240, 320, 0, 600, {}},
  };
  for (const auto& c : cases) {
    const AspectRect got = AspectBox(c.width, c.height, c.boxWidth, c.boxHeight);
    EXPECT_EQ(got, c.expected) << c.what << ": " << got.x << "," << got.y << " " << got.width << "x" << got.height;
  }
}

TEST(ArcadeBrowse, PlayStatsBesideTheTitle) {
  struct Case {
    int plays;
    long long seconds;
    const char* text;
  } cases[] = {
      {0, 0, ""},
      {0, 500, ""},
      {1, 0, "1 play"},
      {3, 59, "3 plays  < 1 min"},
      {2, 300, "2 plays  5 min"},
      {12, 3900, "12 plays  1 h 05 min"},
      {40, 36000 + 59 * 60 + 59, "40 plays  10 h 59 min"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayStatsText(c.plays, c.seconds), c.text) << c.plays << " " << c.seconds;
}

TEST(ArcadeBrowse, CollectionsCycleAndTheHintNamesTheNext) {
  EXPECT_EQ(NextCollection(Collection::All), Collection::Favourites);
  EXPECT_EQ(NextCollection(Collection::Favourites), Collection::Recent);
  EXPECT_EQ(NextCollection(Collection::Recent), Collection::All);
  EXPECT_NE(ArcadeHint(Collection::All).find("X / Tab  Favourites"), std::string::npos);
  EXPECT_NE(ArcadeHint(Collection::Favourites).find("X / Tab  Recently played"), std::string::npos);
  EXPECT_NE(ArcadeHint(Collection::Recent).find("X / Tab  All games"), std::string::npos);
  EXPECT_NE(ArcadeHint(Collection::All).find("B / Esc  Back"), std::string::npos);
  EXPECT_EQ(ArcadeHint(Collection::All, true).find("Back"), std::string::npos) << "kiosk";
}

TEST(ArcadeBrowse, LongMessageOpensWhereItsErrorIs) {
  auto message = [](int count, std::vector<int> errors) {
    std::vector<std::string> lines(static_cast<std::size_t>(count), "Loading rom part");
    for (int e : errors) lines[static_cast<std::size_t>(e)] = "ERROR: rom set not found";
    return lines;
  };
  struct Case {
    const char* what;
    int count;
    std::vector<int> errors;
    int visible, first;
  } cases[] = {
      {"the error on the last line", 41, {40}, 7, 34},
      {"the error near the end", 41, {37}, 7, 34},
      {"the error in the middle, at the top", 41, {20}, 7, 20},
      {"the last of two errors", 41, {3, 30}, 7, 30},
      {"the error already on the first page", 41, {2}, 7, 0},
      {"no error", 41, {}, 7, 0},
      {"all of it fits", 5, {4}, 7, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageFirstLine(message(c.count, c.errors), c.visible), c.first) << c.what;
  EXPECT_EQ(ScrollMessage(41, 7, 34, 1), 34);  // the last page stays full
  EXPECT_EQ(ScrollMessage(41, 7, 34, -6), 28);
  EXPECT_EQ(ScrollMessage(41, 7, 2, -6), 0);
  EXPECT_EQ(ScrollMessage(5, 7, 0, 3), 0);
}

TEST(ArcadeBrowse, IdleMinutesFromThePreferences) {
  struct Case {
    std::optional<const char*> stored;
    int minutes;
  } cases[] = {
      {std::nullopt, 5}, {"0", 0}, {"12", 12}, {"-3", 5}, {"soon", 5}, {"999999", 7 * 24 * 60},
  };
  for (const auto& c : cases) {
    MemorySettingsStore store;
    if (c.stored) store.Set("Settings", "ArcadeIdleMinutes", *c.stored);
    EXPECT_EQ(ArcadeIdleMinutes(store), c.minutes) << c.stored.value_or("(none)");
  }
}

TEST(ArcadeBrowse, MovesStopAtAnEndAndAFreshPressGoesRound) {
  struct Case {
    int count, selected, delta;
    bool held;
    int expected;
  } cases[] = {
      {10, 4, 1, false, 5},   {10, 4, -3, true, 1},
      {10, 9, 1, false, 0},   // a press at the last game: the first
      {10, 0, -1, false, 9},  // and round the other way
      {10, 9, 1, true, 9},    // held: it stops at the end
      {10, 0, -10, true, 0},
      {10, 7, 10, false, 9},  // a page past the end stops at it first
      {10, 7, 10, true, 9},
      {10, 9, 10, false, 0},  // then the next page goes round
      {1, 0, 1, false, 0},    {0, -1, 1, false, -1},
      {10, -1, 1, false, 0},  // nothing selected: from an end
      {10, -1, -1, false, 9},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MoveInList(c.count, c.selected, c.delta, c.held), c.expected)
        << c.count << " " << c.selected << " " << c.delta << (c.held ? " held" : "");
}

TEST(ArcadeBrowse, TheGameTakingARemovedOnesPlaceIsSelected) {
  EXPECT_EQ(SelectionAfterRemoval(3, 1), 1);   // the next one moved up
  EXPECT_EQ(SelectionAfterRemoval(3, 3), 2);   // the last was removed: the new last
  EXPECT_EQ(SelectionAfterRemoval(0, 0), -1);  // none left
}

TEST(ArcadeBrowse, TitleOrderSortsByTitleAndKeepsNumbersAndTies) {
  const std::vector<std::string> texts = {"1 Virtua Fighter", "2 daytona USA", "3 Sega Rally", "4 Daytona USA",
                                          "5 \xc3\x89lan", "6"};
  EXPECT_EQ(OrderedPositions(texts, {0, 1, 2, 3, 4, 5}, ArcadeOrder::Title), (std::vector<int>{5, 1, 3, 2, 0, 4}));
  EXPECT_EQ(OrderedPositions(texts, {2, 0, 3}, ArcadeOrder::Title), (std::vector<int>{3, 2, 0}));
  EXPECT_EQ(OrderedPositions(texts, {2, 0, 3}, ArcadeOrder::Number), (std::vector<int>{2, 0, 3}));
  EXPECT_TRUE(OrderedPositions(texts, {}, ArcadeOrder::Title).empty());
}

TEST(ArcadeBrowse, CollectionAndOrderAreStoredByName) {
  MemorySettingsStore store;
  EXPECT_EQ(ReadArcadeCollection(store), Collection::All);
  EXPECT_EQ(ReadArcadeOrder(store), ArcadeOrder::Number);
  for (Collection c : {Collection::Favourites, Collection::Recent, Collection::All}) {
    ASSERT_TRUE(WriteArcadeCollection(store, c));
    EXPECT_EQ(ReadArcadeCollection(store), c);
  }
  ASSERT_TRUE(WriteArcadeOrder(store, ArcadeOrder::Title));
  EXPECT_EQ(store.Get("Settings", "ArcadeOrder"), "Title");
  EXPECT_EQ(ReadArcadeOrder(store), ArcadeOrder::Title);
  // Whatever else is stored: all games, by number.
  store.Set("Settings", "ArcadeCollection", "2");
  store.Set("Settings", "ArcadeOrder", "title ");
  EXPECT_EQ(ReadArcadeCollection(store), Collection::All);
  EXPECT_EQ(ReadArcadeOrder(store), ArcadeOrder::Number);
}

}  // namespace
}  // namespace vorn
