#pragma once
// The background window's decisions: the three host sizes, where the host box
// and the emulator's window go, which window is the emulator's, the per-game
// picture and the file-type list of the picture dialog.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/platform.h"
#include "common/settings_store.h"

namespace vorn {

// One entry of the pop-up menu's size choices; `index` is the entry's index
// in that menu and the value "BG"/"Size" stores.
struct HostSize {
  int index;
  const char* caption;
  int width, height;
};
inline constexpr HostSize kHostSizes[] = {
    {2, "640x480", 640, 480},
    {3, "800x600", 800, 600},
    {4, "1024x768", 1024, 768},
};

// The size of a menu index; any other index (a hand-edited "Size") is the
// first, 640x480.
const HostSize& HostSizeForIndex(int index);
// "BG"/"Size" read as an integer, default and fallback 640x480.
const HostSize& StoredHostSize(const SettingsStore& store);
void StoreHostSize(SettingsStore& store, const HostSize& size);

// The host box in a client area of clientWidth x clientHeight, centred,
// offsets halved toward zero (and negative when the box is the larger).
// Where the window carries its own frame the box is 8 pixels shorter than
// the chosen height (the frame's allowance); a window that is its drawing
// area alone gets a box of exactly its size, so none of it is cut off.
platform::WindowRect HostBoxRect(int clientWidth, int clientHeight, const HostSize& size,
                                 const platform::WindowDecorations& decorations);

// Where the emulator's window goes inside the host box so only its drawing
// area shows: where the window carries its own caption and frame they lie
// outside the box (23 pixels of caption when the metrics cannot be read); a
// window that is its drawing area alone fills the box from (0, 0).
platform::WindowRect HostedWindowRect(const HostSize& size, const platform::WindowDecorations& decorations);

// The emulator window's caption: "Settings"/"EmulatorTitle" as a whole when
// set, otherwise any caption that begins as the 0.9 release's does.
platform::WindowTitle EmulatorWindowTitle(const SettingsStore& store);

// The picture of a game: "BG"/<list text>, default the preview's current
// picture. A game without a list text has no key of its own.
std::string BackgroundPicture(const SettingsStore& store, const std::string& gameText,
                              const std::string& currentPicture);
void StoreBackgroundPicture(SettingsStore& store, const std::string& gameText, const std::string& path);

// The picture dialog's file types, "description|pattern|...".
inline constexpr char kPictureFilter[] = "Graphic Files (*.jpg;*.gif;*.bmp)|*.jpg;*.gif;*.bmp";

// The open-file dialog's filter list: one "|" appended unless the text ends in
// one, then every "|" a zero character (description, zero, pattern, zero ...).
std::string RewriteOpenDialogFilter(std::string filter);

struct FileType {
  std::string description;
  std::string patterns;  // "*.jpg;*.gif"
  friend bool operator==(const FileType&, const FileType&) = default;
};
// The pairs of a rewritten filter list; a description without its pattern is
// dropped.
std::vector<FileType> FileTypes(std::string_view rewritten);
// The same pairs as a Qt name filter: each description as it stands, then
// its patterns in Qt's spelling in brackets, entries joined by ";;". The
// dialog is told to hide that last bracket (QFileDialog::HideNameFilterDetails),
// so it shows "Graphic Files (*.jpg;*.gif;*.bmp)" and still filters by all three.
std::string NameFilter(const std::vector<FileType>& types);

}  // namespace vorn
