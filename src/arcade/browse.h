#pragma once
// The full-screen browser's decisions, without Qt: which titles the list
// shows around the selection, how far a move goes, what each part of a
// list text is, and the in-mode menu.
#include <string>
#include <vector>

#include "common/detection.h"

namespace vorn {

// The list's `rows` slots (an odd count keeps the selection in the middle
// row), each the index of the game it shows or -1 where the list has none
// (above the first game, below the last).
std::vector<int> ListWindow(int count, int selected, int rows);

// The selection after moving `delta` entries, held inside 0..count-1; -1 for
// an empty list.
int MoveSelection(int count, int selected, int delta);

// A list text as the browser shows it: the number before the first blank and
// the title after it. A text that does not begin with a number is all title.
struct GameCaption {
  std::string number;
  std::string title;
};
GameCaption SplitGameText(const std::string& text);

// The in-mode menu: one row a renderer whose plug-in is there, the "Game
// Setting" switch, leaving arcade mode and quitting.
enum class MenuCommand { Renderer, GameSetting, Leave, Quit };
struct MenuRow {
  MenuCommand command;
  Renderer renderer = Renderer::D3D;  // for MenuCommand::Renderer
  std::string text;
  bool marked = false;  // the selected renderer, the switch when on
};
struct MenuState {
  bool rendererEnabled[3] = {true, true, true};  // D3D, OGL, Glide
  Renderer renderer = Renderer::D3D;
  bool gameSetting = false;
};
std::vector<MenuRow> MenuRows(const MenuState& state);

// The menu's cursor after a move of `delta`, wrapping at both ends.
int MoveMenuCursor(int rows, int cursor, int delta);

// The one-line reminder of the buttons and keys along the bottom.
inline constexpr char kArcadeHint[] =
    "A / Enter  Play     B / Esc  Back     Start / F10  Menu     LB RB / PgUp PgDn  Page     \u25C0 \u25B6  Letter";

}  // namespace vorn
