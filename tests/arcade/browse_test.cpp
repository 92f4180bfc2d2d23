#include "arcade/browse.h"

#include <gtest/gtest.h>

#include <vector>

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
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].text, "Renderer: D3D");
  EXPECT_FALSE(rows[0].marked);
  EXPECT_EQ(rows[1].text, "Renderer: Glide");
  EXPECT_EQ(rows[1].renderer, Renderer::Glide);
  EXPECT_TRUE(rows[1].marked);
  EXPECT_EQ(rows[2].command, MenuCommand::GameSetting);
  EXPECT_EQ(rows[2].text, "Game Setting: On");
  EXPECT_EQ(rows[3].command, MenuCommand::Leave);
  EXPECT_EQ(rows[4].command, MenuCommand::Quit);

  state.gameSetting = false;
  for (bool& on : state.rendererEnabled) on = false;
  rows = MenuRows(state);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].text, "Game Setting: Off");

  EXPECT_EQ(MoveMenuCursor(5, 4, 1), 0);
  EXPECT_EQ(MoveMenuCursor(5, 0, -1), 4);
  EXPECT_EQ(MoveMenuCursor(5, 2, 1), 3);
}

}  // namespace
}  // namespace vorn
