/*
 * Works out the sizes, positions and texts the background window needs. FormBezel turns the stored
 * menu index into a HostSize, centres a box of that size, then places the emulator's window
 * relative to that box, so both rectangles must come from the same size and decorations. For the
 * picture dialog a filter passes through RewriteOpenDialogFilter, FileTypes and NameFilter, in
 * that order.
 */
#include "background/bezel.h"

#include "common/emulator.h"
#include "common/preferences.h"

namespace vorn {

// The reference points into kHostSizes, which lasts as long as the program, so FormBezel can keep
// its address in size_.
const HostSize& HostSizeForIndex(int index) {
  for (const auto& s : kHostSizes)
    if (s.index == index) return s;
  return kHostSizes[0];
}

const HostSize& StoredHostSize(const SettingsStore& store) {
  auto index = ReadPrefInteger(store, Pref::BackgroundSize);
  return HostSizeForIndex(index ? *index : kHostSizes[0].index);
}

void StoreHostSize(SettingsStore& store, const HostSize& size) {
  WritePref(store, Pref::BackgroundSize, std::to_string(size.index));
}

// With insideWindow set, 800x600 in a 1920 x 1080 client gives a box at (560, 244) of 800 x 592.
platform::WindowRect HostBoxRect(int clientWidth, int clientHeight, const HostSize& size,
                                 const platform::WindowDecorations& decorations) {
  const int height = decorations.insideWindow ? size.height - 8 : size.height;
  // Integer division truncates toward zero, as the halving must.
  return {(clientWidth - size.width) / 2, (clientHeight - height) / 2, size.width, height};
}

// For 640x480, a frame of 4 and a caption of 19 give {-3, -23, 648, 503}; with neither known the
// result is {1, -23, 640, 503}.
platform::WindowRect HostedWindowRect(const HostSize& size, const platform::WindowDecorations& decorations) {
  if (!decorations.insideWindow) return {0, 0, size.width, size.height};
  const int frame = decorations.frame.value_or(0);
  const int caption = decorations.frame && decorations.caption ? *decorations.frame + *decorations.caption : 23;
  return {1 - frame, -caption, size.width + 2 * frame, size.height + caption};
}

platform::WindowTitle EmulatorWindowTitle(const SettingsStore& store) {
  std::string title = ReadPrefText(store, Pref::EmulatorTitle);
  if (!title.empty()) return {title, true};
  return {emu::kWindowTitleBeginning, false};
}

std::string BackgroundPicture(const SettingsStore& store, const std::string& gameText,
                              const std::string& currentPicture) {
  if (gameText.empty()) return currentPicture;
  return store.Read(kBackgroundSection, gameText, currentPicture);
}

void StoreBackgroundPicture(SettingsStore& store, const std::string& gameText, const std::string& path) {
  if (!gameText.empty()) store.Set(kBackgroundSection, gameText, path);
}

std::string RewriteOpenDialogFilter(std::string filter) {
  if (filter.empty() || filter.back() != '|') filter += '|';
  for (char& c : filter)
    if (c == '|') c = '\0';
  return filter;
}

std::vector<FileType> FileTypes(std::string_view rewritten) {
  std::vector<std::string> parts;
  // The zero that ends the list adds no empty last part, but two zeros in a row give an empty part
  // that still counts in the pairing.
  for (std::size_t start = 0; start < rewritten.size();) {
    std::size_t end = rewritten.find('\0', start);
    if (end == std::string_view::npos) end = rewritten.size();
    parts.emplace_back(rewritten.substr(start, end - start));
    start = end + 1;
  }
  std::vector<FileType> types;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) types.push_back({parts[i], parts[i + 1]});
  return types;
}

std::string NameFilter(const std::vector<FileType>& types) {
  std::string out;
  for (const auto& t : types) {
    std::string spaced = t.patterns;
    for (char& c : spaced)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    out += t.description + " (" + spaced + ")";
  }
  return out;
}

}  // namespace vorn
