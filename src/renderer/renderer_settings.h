#pragma once
// The D3D/OGL renderer's settings file: the record the dialog edits, its
// reader and writer, and the choice lists the dialog shows.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/gamefiles.h"

namespace vorn {

// A tick is 0 (off), 1 (on) or 2 (greyed, only a file brings it in). A list
// index counts from 0 into its list, -1 for no entry chosen. Each *On switch
// says whether the optional line it governs is written; a switch has no line
// of its own. The starting values are what the dialog shows before it reads
// a file.
struct RendererSettings {
  int FramerateDetection = 1;
  int ShowFPS = 1;
  int FullScreen = 0;
  int Dithering = 0;
  int FrameSkipping = 0;
  int FrameLimitation = 1;
  bool WindowSizeOn = true;
  std::string XSize = "640";
  std::string YSize = "480";
  bool ScanLinesOn = true;
  int ScanLines = 0;
  bool FramerateManualOn = false;
  std::string FramerateManual = "100";
  bool TextureTypeOn = true;
  int TextureType = 3;
  bool TextureCachingOn = true;
  int TextureCaching = 0;
  bool FilteringOn = true;
  int Filtering = 0;
  int EnableKeys = 1;
  int ColorDepth = 32;  // 16 or 32
  int Blending = 0;
  int TurnDisplay = 0;

  bool operator==(const RendererSettings&) const = default;
};

// The fixed lists behind the list-index settings.
enum class RendererList { ScanLines, TextureType, TextureCaching, Filtering, Blending, TurnDisplay };

// The entries of a list, in the order whose index the file stores.
std::span<const char* const> RendererListEntries(RendererList list);

// The dialog's window-size presets ("640 x 480", ...).
std::span<const char* const> WindowSizePresets();
// The preset the dialog chooses when it opens and on "Reset to Default".
inline constexpr int kDefaultWindowSizePreset = 2;  // "640 x 480"
// Width and height texts of a preset: the number at its start and the number
// in its last four characters ("1024 x 768" -> "1024", "768").
std::pair<std::string, std::string> WindowSizePresetSize(std::string_view preset);

// "Reset to Default" applied to what the dialog shows: every box ticked, then
// "Full Screen", "Dithering", "Frame skip" and "Scan Lines:" unticked, 640 x
// 480, the default list entries, 32 bits. Each of the reset's list choices
// ticks its switch even when the list already showed that entry, and the
// frame-rate box, whose switch the reset ticks, gets its "100" back: so the
// reset always ends in the same state, the starting values with "Frame Rate:"
// ticked.
RendererSettings ResetRendererSettings(RendererSettings shown);

// Applies the recognised lines to `settings`: later lines win, a line without
// "=" or with an unknown key is skipped, a switch is only ever turned on, and
// an out-of-range tick or index leaves its field as it was, as does a number
// whose plain decimal text is longer than 11 characters (no number box holds
// it: 1e400, a number of hundreds of digits).
void ReadRendererSettingsLines(const std::vector<std::string>& lines, RendererSettings& settings);

// The whole file, CR LF line ends, header stamped with CurrentClock().
std::string RendererSettingsText(const RendererSettings& settings);

// Reads the file in use (per-game copy or global). Returns false, leaving
// `settings` unchanged, when there is no non-empty file to read.
bool LoadRendererSettings(const ConfigLocation& where, RendererSettings& settings);

// Writes the global file, then copies it to the per-game name when the
// switch is on (never when the global write failed).
SaveOutcome SaveRendererSettings(const ConfigLocation& where, const RendererSettings& settings);

}  // namespace vorn
