#pragma once
// The Glide renderer's settings file: the record the dialog edits, its reader
// and writer, and the choice lists the dialog shows.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/gamefiles.h"

namespace vorn {

// Ticks and list indexes as in RendererSettings (tick 0/1/2, index -1 for no
// entry). Key codes are Windows virtual-key codes, 0 for no key. The starting
// values are what the dialog shows before it reads a file.
struct GlideSettings {
  bool ResolutionOn = true;
  int Resolution = 12;  // "1024x768"
  bool FilteringOn = true;
  int Filtering = 2;  // "Bilinear filtering, not sprites"
  int ShowFPS = 1;
  int FrameSkipping = 0;
  int FrameLimitation = 1;
  int FramerateDetection = 1;
  bool FramerateManualOn = true;
  std::string FramerateManual = "100";
  bool OffScreenDrawingOn = false;
  int OffScreenDrawing = 0;  // "None"
  // The off-screen drawing controls are shown only when the file read has
  // an OffScreenDrawing line.
  bool OffScreenDrawingShown = false;
  int Key_Filtering = 0;
  int Key_ShowFPS = 0;
  int Key_FrameSkipping = 0;
  int Key_FrameLimitation = 0;
  int Key_FramerateDetection = 0;

  bool operator==(const GlideSettings&) const = default;
};

// The list texts, in the order whose index the file stores. The resolutions
// follow the renderer's own numbering and are deliberately not sorted.
std::span<const char* const> GlideResolutionNames();
std::span<const char* const> GlideFilteringNames();
std::span<const char* const> OffScreenDrawingNames();

// "Reset to Default" applied to what the dialog shows: the seven boxes from
// "Resolution:" to "Frame Rate Manual:" ticked except "Frame Skipping",
// "1024x768", frame rate "100". The filtering entry, the off-screen drawing
// switch and entry and the five toggle keys stay as shown.
GlideSettings ResetGlideSettings(GlideSettings shown);

// The code of a key line's value: at most five characters after "=", blanks
// around them removed, the first two ("0x") dropped, the rest hexadecimal.
// Anything else (fewer than three characters, a non-hex digit) gives 0.
int ReadToggleKeyCode(std::string_view afterEquals);

// Applies the recognised lines to `settings`: later lines win, unknown keys
// and lines without "=" are skipped, switches are only ever turned on, an
// out-of-range tick or index leaves its field. A value outside -32768..32767
// is unusable: its field stays as it was (its switch still turns on). Key
// codes are stored as read; NormalizeToggleKey gives what a save keeps.
void ReadGlideSettingsLines(const std::vector<std::string>& lines, GlideSettings& settings);

// The whole file: header, an empty line, the settings with the TABs that
// line up the "=" signs, CR LF line ends; header stamped with CurrentClock().
std::string GlideSettingsText(const GlideSettings& settings);

// Reads the file in use (per-game copy or global). Returns false, leaving
// `settings` unchanged, when there is no non-empty file to read.
bool LoadGlideSettings(const ConfigLocation& where, GlideSettings& settings);

// Writes the global file, then copies it to the per-game name when the
// switch is on (never when the global write failed).
SaveOutcome SaveGlideSettings(const ConfigLocation& where, const GlideSettings& settings);

}  // namespace vorn
