#pragma once
// The full-screen browser's decisions, without Qt: which titles the list
// shows around the selection, how far a move goes, what each part of a
// list text is, and the in-mode menu.
#include <optional>
#include <string>
#include <vector>

#include "common/detection.h"
#include "common/settings_store.h"

namespace vorn {

// The list's `rows` slots (an odd count keeps the selection in the middle
// row), each the index of the game it shows or -1 where the list has none
// (above the first game, below the last).
std::vector<int> ListWindow(int count, int selected, int rows);

// The selection after moving `delta` entries, held inside 0..count-1; -1 for
// an empty list.
int MoveSelection(int count, int selected, int delta);

// A move of `delta` entries in a list of `count`. Past an end it stops at
// that end; a fresh press at an end goes round to the other end, a held
// (repeated) move does not, so a fast run stops at the last game instead of
// flying past it. -1 for an empty list.
int MoveInList(int count, int selected, int delta, bool held);

// After the selected game at `removed` left a list that now holds `count`:
// the game that took its place, or the new last one; -1 when none remain.
int SelectionAfterRemoval(int count, int removed);

// The list's order in arcade mode: the emulator's numbers, or the titles
// alphabetically (each game keeps its number on show).
enum class ArcadeOrder { Number, Title };
// `positions` (into `texts`) in `order`; by title, ties keep their order.
std::vector<int> OrderedPositions(const std::vector<std::string>& texts, std::vector<int> positions, ArcadeOrder order);

// A list text as the browser shows it: the number before the first blank and
// the title after it. A text that does not begin with a number is all title.
struct GameCaption {
  std::string number;
  std::string title;
};
GameCaption SplitGameText(const std::string& text);

// Letter jumps go by the titles' alphabetical order (case ignored, the
// number before a title ignored), whatever order the list is in.
// A shoulder: +1 to the alphabetically first title of the next initial;
// -1 to the first title of the selected one's initial, or from there to the
// first of the initial before. nullopt where there is nowhere to go.
std::optional<int> JumpLetter(const std::vector<std::string>& texts, int selected, int direction);
// A typed letter or digit: the alphabetically first title beginning with it,
// or, when the selection already begins with it, the next such title
// (wrapping), so typing it again walks through them. nullopt: none does.
std::optional<int> JumpTyped(const std::vector<std::string>& texts, int selected, char32_t typed);

// Where a picture of `width` x `height` goes inside a box of `boxWidth` x
// `boxHeight`: as large as fits with its own aspect ratio, centred (bars
// on two sides). Never narrower or lower than one pixel; an empty rectangle
// for a picture or box without area.
struct AspectRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const AspectRect&) const = default;
};
AspectRect AspectBox(int width, int height, int boxWidth, int boxHeight);

// A game's plays and time as the list shows them beside its title:
// "3 plays  1 h 05 min"; empty for a game never played.
std::string PlayStatsText(int plays, long long seconds);

// The collections' names, and the one X or Tab switches to from `c`.
enum class Collection;
const char* CollectionName(Collection c);
Collection NextCollection(Collection c);

// The collection and the order arcade mode showed last, kept across starts;
// anything else stored reads as all games in number order.
Collection ReadArcadeCollection(const SettingsStore& store);
bool WriteArcadeCollection(SettingsStore& store, Collection c);
ArcadeOrder ReadArcadeOrder(const SettingsStore& store);
bool WriteArcadeOrder(SettingsStore& store, ArcadeOrder order);

// The first of a long message's wrapped `lines` to show when `visible` fit:
// the start, unless the last line holding "ERROR" would be off screen; then
// the end of the message (or that line at the top when it is further up).
int MessageFirstLine(const std::vector<std::string>& lines, int visible);
// The first line after scrolling by `delta`, held so the last page stays full.
int ScrollMessage(int lines, int visible, int first, int delta);

// Minutes without input before the screensaver starts; 0: never.
int ArcadeIdleMinutes(const SettingsStore& store);

// The in-mode menu: one row a renderer whose plug-in is there, the "Game
// Setting" switch, marking the selected game a favourite, undoing the last
// settings change when there is one, leaving arcade mode and quitting.
// On a cabinet (kiosk) neither undo, leaving nor quitting is offered. The
// order row switches between number and title order.
enum class MenuCommand { Renderer, GameSetting, Favourite, Order, UndoSettings, Leave, Quit };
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
  bool hasGame = false;  // a game is selected: it can be marked a favourite
  bool favourite = false;
  bool canUndo = false;
  ArcadeOrder order = ArcadeOrder::Number;
  bool kiosk = false;
};
std::vector<MenuRow> MenuRows(const MenuState& state);

// The menu's cursor after a move of `delta`, wrapping at both ends.
int MoveMenuCursor(int rows, int cursor, int delta);

// The one-line reminder of the buttons and keys along the bottom; X / Tab
// names the collection it switches to.
// On a cabinet (kiosk) it offers no Back, which does nothing there.
std::string ArcadeHint(Collection current, bool kiosk = false);

}  // namespace vorn
