#pragma once
// Which screenshots the main window shows for the selected game. The form
// loads the pictures; this decides the paths, their order and the sizes.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "launcher/catalogue.h"

namespace vorn {

// The window's outer height with the controls only, and the picture's height.
inline constexpr int kControlsHeightTwips = 2180;
inline constexpr int kPreviewHeightTwips = 3240;

struct PreviewPlan {
  std::string baseName;  // the name the pictures are looked for under
  // Load this first; it becomes the current picture path even when it fails.
  std::string picture;
  // Game 20 of the first table: load this next; when it fails the first
  // picture stays on show, but the current picture path is this one.
  std::optional<std::string> alternative;
  // The picture sub-folder's "*.jpg" files, full paths in listing order.
  // When not empty, the first replaces whatever the steps above showed.
  std::vector<std::string> slides;
  bool slideshow = false;  // the timer runs: more than one slide
};

// AppPath + "shots" + separator.
std::string PicturesFolder(const std::string& appPath);

// The rom set part of the entry at position `gameNumber`, unchanged; the
// whole entry when it holds no "|"; empty outside 1..200.
std::string PreviewBaseName(const Catalogue& catalogue, int gameNumber);

// The pictures for a selected list text. Paths name files as found on disk
// (case-insensitive lookup) and are left as built when nothing matches.
PreviewPlan PlanPreview(const std::string& appPath, const Catalogue& catalogue, const std::string& vornVer,
                        const std::string& listText);

// Whether the file at `path` begins as a picture the window decodes (JPEG,
// PNG, GIF or BMP, whatever its name): read before the window first shows, to
// give it its height without loading a decoder. A picture that then fails to
// decode hides the box again.
bool StartsAsPicture(const std::string& path);

// One slideshow tick: the next 1-based position, back to 1 after the last.
// Right after a selection the position is 0, so picture 1 shows twice as long.
int NextSlidePosition(int position, std::size_t slideCount);

// The main window's outer height in twips.
int WindowHeightTwips(bool previewHasPicture);

}  // namespace vorn
