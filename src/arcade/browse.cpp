#include "arcade/browse.h"

#include <algorithm>

namespace vorn {

std::vector<int> ListWindow(int count, int selected, int rows) {
  std::vector<int> slots(static_cast<std::size_t>(std::max(rows, 0)), -1);
  if (count <= 0 || selected < 0 || selected >= count) return slots;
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
  if (digits == 0 || (digits < text.size() && text[digits] != ' ')) return {"", text};
  std::size_t title = text.find_first_not_of(' ', digits);
  return {text.substr(0, digits), title == std::string::npos ? "" : text.substr(title)};
}

std::vector<MenuRow> MenuRows(const MenuState& state) {
  std::vector<MenuRow> rows;
  for (Renderer r : {Renderer::D3D, Renderer::OGL, Renderer::Glide}) {
    if (!state.rendererEnabled[static_cast<int>(r)]) continue;
    rows.push_back({MenuCommand::Renderer, r, std::string("Renderer: ") + RendererCaption(r), state.renderer == r});
  }
  rows.push_back({MenuCommand::GameSetting, Renderer::D3D,
                  state.gameSetting ? "Game Setting: On" : "Game Setting: Off", state.gameSetting});
  rows.push_back({MenuCommand::Leave, Renderer::D3D, "Leave Arcade Mode", false});
  rows.push_back({MenuCommand::Quit, Renderer::D3D, "Quit VornFE", false});
  return rows;
}

int MoveMenuCursor(int rows, int cursor, int delta) {
  if (rows <= 0) return 0;
  return ((cursor + delta) % rows + rows) % rows;
}

}  // namespace vorn
