/*
 * Computes the browser's choices from plain values: selection moves, letter jumps, title order,
 * picture fitting, captions and menu rows. Text functions build on SplitGameText, which parts
 * number from title; FoldedTitle then makes the title comparable without regard to case, and both
 * the title order and the jumps sort by that form. Indices refer to the caller's list, with -1 or
 * nullopt for no game. Nothing is kept between calls; the collection and order persist only
 * through the settings store passed in.
 */
#include "arcade/browse.h"

#include <algorithm>
#include <numeric>

#include "arcade/arcade_host.h"
#include "common/preferences.h"
#include "common/textrules.h"

namespace vorn {

std::vector<int> ListWindow(int count, int selected, int rows) {
  std::vector<int> slots(static_cast<std::size_t>(std::max(rows, 0)), -1);
  if (count <= 0 || selected < 0 || selected >= count) return slots;
  // The selection lands in slot rows / 2. With 10 games, 7 rows and selection 1, first is -2 and
  // the slots are -1, -1, 0, 1, 2, 3, 4.
  const int first = selected - rows / 2;
  for (int i = 0; i < rows; ++i) {
    const int index = first + i;
    if (index >= 0 && index < count) slots[static_cast<std::size_t>(i)] = index;
  }
  return slots;
}

int MoveSelection(int count, int selected, int delta) {
  if (count <= 0) return -1;
  return std::clamp(selected + delta, 0, count - 1);
}

GameCaption SplitGameText(const std::string& text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // Digits count as a number only when a blank or the end follows: "12 Chess" splits, "3D Chess"
  // is all title, and "12" alone is a number with an empty title.
  if (digits == 0 || (digits < text.size() && text[digits] != ' ')) return {"", text};
  std::size_t title = text.find_first_not_of(' ', digits);
  return {text.substr(0, digits), title == std::string::npos ? "" : text.substr(title)};
}

namespace {

std::u32string FoldedTitle(const std::string& text) {
  const std::string title = SplitGameText(text).title;
  std::u32string folded;
  // The loop has no step of its own: it relies on DecodeUtf8 to advance pos past the character it
  // read.
  for (std::size_t pos = 0; pos < title.size();) folded += FoldCase(DecodeUtf8(title, pos));
  return folded;
}

// The titles' folded forms and the list indices in alphabetical order of them.
struct Alphabet {
  std::vector<std::u32string> titles;
  std::vector<int> order;
  explicit Alphabet(const std::vector<std::string>& texts) {
    for (const auto& t : texts) titles.push_back(FoldedTitle(t));
    order.resize(texts.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, not titles, so titles stays addressable by list index. Being stable, it
    // leaves equal titles in list order, which makes First and the walk in JumpTyped predictable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return titles[a] < titles[b]; });
  }
  // 0 for a game without a title: it sorts before every letter.
  char32_t Initial(int index) const {
    const auto& t = titles[static_cast<std::size_t>(index)];
    return t.empty() ? 0 : t.front();
  }
  // The alphabetically first title with `initial`.
  std::optional<int> First(char32_t initial) const {
    for (int i : order)
      if (Initial(i) == initial) return i;
    return std::nullopt;
  }
};

}  // namespace

int MoveInList(int count, int selected, int delta, bool held) {
  if (count <= 0) return -1;
  if (selected < 0 || selected >= count) return delta < 0 ? count - 1 : 0;
  const int last = count - 1;
  // Only a move that starts at the end wraps. With 10 games, +5 from 7 stops at 9; a fresh +5 from
  // 9 goes to 0, a held one stays at 9.
  if (!held && delta > 0 && selected == last) return 0;
  if (!held && delta < 0 && selected == 0) return last;
  return std::clamp(selected + delta, 0, last);
}

int SelectionAfterRemoval(int count, int removed) {
  if (count <= 0) return -1;
  // The count is the one after the removal: removing 4 from five games leaves count 4 and selects
  // 3, while removing 1 keeps 1.
  return std::clamp(removed, 0, count - 1);
}

std::vector<int> OrderedPositions(const std::vector<std::string>& texts, std::vector<int> positions, ArcadeOrder order) {
  if (order != ArcadeOrder::Title) return positions;
  std::vector<std::u32string> titles(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) titles[i] = FoldedTitle(texts[static_cast<std::size_t>(positions[i])]);
  // Sorts slots of `positions`, as titles is filled by slot and not by list index. For positions
  // {7, 2} titled "b" and "a", the slots become {1, 0} and the result {2, 7}.
  std::vector<std::size_t> at(positions.size());
  std::iota(at.begin(), at.end(), 0);
  std::stable_sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) { return titles[a] < titles[b]; });
  std::vector<int> sorted;
  sorted.reserve(positions.size());
  for (std::size_t i : at) sorted.push_back(positions[i]);
  return sorted;
}

std::optional<int> JumpLetter(const std::vector<std::string>& texts, int selected, int direction) {
  const int count = static_cast<int>(texts.size());
  if (count == 0) return std::nullopt;
  const Alphabet a(texts);
  if (selected < 0 || selected >= count) return direction > 0 ? std::optional<int>(a.order.front()) : std::nullopt;
  const char32_t initial = a.Initial(selected);
  if (direction > 0) {
    for (int i : a.order)
      if (a.Initial(i) > initial) return i;
    return std::nullopt;
  }
  // Safe to dereference because the selected game itself has this initial, so First finds at least
  // that one.
  const int start = *a.First(initial);
  if (start != selected) return start;
  // Initials rise along the order, so the last one written is the nearest below. For a, a, c, d
  // with d selected it ends as c, and First then finds where c begins.
  std::optional<char32_t> before;
  for (int i : a.order)
    if (a.Initial(i) < initial) before = a.Initial(i);
  if (!before) return std::nullopt;
  return a.First(*before);
}

std::optional<int> JumpTyped(const std::vector<std::string>& texts, int selected, char32_t typed) {
  const Alphabet a(texts);
  const char32_t wanted = FoldCase(typed);
  std::vector<int> matches;
  // Zero is excluded because Initial gives 0 for an empty title, which no typed character should
  // match.
  for (int i : a.order)
    if (a.Initial(i) == wanted && wanted != 0) matches.push_back(i);
  if (matches.empty()) return std::nullopt;
  auto at = std::find(matches.begin(), matches.end(), selected);
  // With matches {4, 9, 2}, selection 9 goes to 2 and selection 2 wraps to 4. The iterator is
  // advanced only when the selection was found, as stepping past end() is undefined.
  if (at == matches.end() || ++at == matches.end()) return matches.front();
  return *at;
}

AspectRect AspectBox(int width, int height, int boxWidth, int boxHeight) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
  // Widened before multiplying, since the product of two large int sizes can overflow.
  const long long w = width, h = height, bw = boxWidth, bh = boxHeight;
  AspectRect r;
  if (w * bh >= h * bw) {  // wider than the box: bars above and below
    r.width = boxWidth;
    // Adding half the divisor rounds to nearest: 3 x 2 in a 100 x 100 box gives 403 / 6 = 67 high,
    // then y = 16. The clamp keeps a very flat picture, such as 1000 x 1 in that box, at one pixel
    // instead of none.
    r.height = static_cast<int>(std::clamp((h * bw * 2 + w) / (w * 2), 1LL, bh));
  } else {
    r.height = boxHeight;
    r.width = static_cast<int>(std::clamp((w * bh * 2 + h) / (h * 2), 1LL, bw));
  }
  r.x = (boxWidth - r.width) / 2;
  r.y = (boxHeight - r.height) / 2;
  return r;
}

std::string PlayStatsText(int plays, long long seconds) {
  if (plays <= 0) return "";
  std::string text = std::to_string(plays) + (plays == 1 ? " play" : " plays");
  if (seconds <= 0) return text;
  // Division drops the remainder: 7384 seconds are 123 minutes, shown as "2 h 03 min".
  const long long minutes = seconds / 60, hours = minutes / 60;
  text += "  ";
  if (minutes == 0) return text + "< 1 min";
  if (hours == 0) return text + std::to_string(minutes) + " min";
  const long long rest = minutes % 60;
  return text + std::to_string(hours) + " h " + (rest < 10 ? "0" : "") + std::to_string(rest) + " min";
}

const char* CollectionName(Collection c) {
  switch (c) {
    case Collection::Favourites: return "Favourites";
    case Collection::Recent: return "Recently played";
    case Collection::All: break;
  }
  return "All games";
}

Collection NextCollection(Collection c) {
  switch (c) {
    case Collection::All: return Collection::Favourites;
    case Collection::Favourites: return Collection::Recent;
    case Collection::Recent: break;
  }
  return Collection::All;
}

Collection ReadArcadeCollection(const SettingsStore& store) {
  const std::string stored = ReadPrefText(store, Pref::ArcadeCollection);
  if (stored == "Favourites") return Collection::Favourites;
  if (stored == "Recent") return Collection::Recent;
  return Collection::All;
}

bool WriteArcadeCollection(SettingsStore& store, Collection c) {
  // The stored words are separate from CollectionName's captions and must match those
  // ReadArcadeCollection compares, or the choice reads back as all games.
  const char* key = c == Collection::Favourites ? "Favourites" : c == Collection::Recent ? "Recent" : "All";
  return WritePref(store, Pref::ArcadeCollection, key);
}

ArcadeOrder ReadArcadeOrder(const SettingsStore& store) {
  return ReadPrefText(store, Pref::ArcadeOrder) == "Title" ? ArcadeOrder::Title : ArcadeOrder::Number;
}

bool WriteArcadeOrder(SettingsStore& store, ArcadeOrder order) {
  return WritePref(store, Pref::ArcadeOrder, order == ArcadeOrder::Title ? "Title" : "Number");
}

std::string ArcadeHint(Collection current, bool kiosk) {
  return std::string("A / Enter  Play    ") + (kiosk ? "" : "B / Esc  Back    ") + "X / Tab  " +
         CollectionName(NextCollection(current)) + "    Y / Ins  Favourite    Start / F10  Menu    LB RB  Letter";
}

int MessageFirstLine(const std::vector<std::string>& lines, int visible) {
  const int count = static_cast<int>(lines.size());
  if (visible <= 0 || count <= visible) return 0;
  int error = -1;
  for (int i = 0; i < count; ++i)
    if (lines[static_cast<std::size_t>(i)].find("ERROR") != std::string::npos) error = i;
  if (error < visible) return 0;
  // With 30 lines and 10 visible, an error at 25 gives 20, the last full page; one at 12 is put at
  // the top; one at 8 already shows from the start.
  return std::min(error, count - visible);
}

int ScrollMessage(int lines, int visible, int first, int delta) {
  return std::clamp(first + delta, 0, std::max(0, lines - std::max(visible, 1)));
}

int ArcadeIdleMinutes(const SettingsStore& store) {
  // A week at most: the timer counts milliseconds in an int.
  constexpr int kLongest = 7 * 24 * 60;
  auto minutes = ReadPrefLong(store, Pref::ArcadeIdleMinutes);
  // A missing or negative value takes the preference's fallback, which must be numeric text
  // because stoi throws otherwise. A stored 0 is kept, as it means never.
  if (!minutes || *minutes < 0) minutes = std::stoi(PrefKeyInfo(Pref::ArcadeIdleMinutes).fallback);
  return std::min<int>(*minutes, kLongest);
}

std::vector<MenuRow> MenuRows(const MenuState& state) {
  // Rows come and go with the state, so a cursor position has no fixed meaning: look up the row's
  // command. The D3D in rows other than the renderers' is only a filler.
  std::vector<MenuRow> rows;
  for (Renderer r : {Renderer::D3D, Renderer::OGL, Renderer::Glide}) {
    if (!state.rendererEnabled[static_cast<int>(r)]) continue;
    rows.push_back({MenuCommand::Renderer, r, std::string("Renderer: ") + RendererCaption(r), state.renderer == r});
  }
  rows.push_back({MenuCommand::GameSetting, Renderer::D3D,
                  state.gameSetting ? "Game Setting: On" : "Game Setting: Off", state.gameSetting});
  if (state.hasGame)
    rows.push_back({MenuCommand::Favourite, Renderer::D3D,
                    state.favourite ? "Remove from Favourites" : "Add to Favourites", state.favourite});
  const bool byTitle = state.order == ArcadeOrder::Title;
  rows.push_back({MenuCommand::Order, Renderer::D3D, byTitle ? "Order: By Title" : "Order: By Number", byTitle});
  if (state.kiosk) return rows;
  if (state.canUndo) rows.push_back({MenuCommand::UndoSettings, Renderer::D3D, "Undo last settings change", false});
  rows.push_back({MenuCommand::Leave, Renderer::D3D, "Leave Arcade Mode", false});
  rows.push_back({MenuCommand::Quit, Renderer::D3D, "Quit VornFE", false});
  return rows;
}

int MoveMenuCursor(int rows, int cursor, int delta) {
  if (rows <= 0) return 0;
  // In C++ the remainder of a negative number is negative, so rows is added before the second one:
  // from 0 by -1 in 5 rows, -1 + 5 gives 4.
  return ((cursor + delta) % rows + rows) % rows;
}

}  // namespace vorn
