#pragma once
// The emulator's core options file "vorn.cfg": its record, reader and writer,
// and the decisions of the core options dialog (presets, load, accept), so the
// dialog itself only moves values between this record and its controls.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/gamefiles.h"
#include "common/settings_store.h"
#include "common/textrules.h"

namespace vorn {

// One field per dialog control that maps to the file. Number texts are kept as
// text: the file may hold more digits than the boxes let a user type, and an
// emptied box is written empty.
struct CoreOptions {
  std::string RomsFolder;
  bool UseSound = true;
  bool FilterEnable = false;
  bool FilterCutoffOn = false;  // shown, but the cutoff line is always written
  std::string FilterCutoff = "22050";
  bool SurroundLiteEnable = false;
  bool SurroundLiteMultiplierOn = false;
  std::string SurroundLiteMultiplier = "40";
  bool StereoExciter = false;
  bool UseFastMem = true;
  bool UseFastRamLookup = true;
  bool CodeBufferSizeOn = true;
  std::string CodeBufferSize = "8192";
  bool UseInterpreter = false;
  bool GeometryFlag = true;  // "fast geometry" for 0.5, "slow geometry" for every later release
  bool TropBufferSizeOn = true;
  std::string TropBufferSize = "8192";
  bool DisableSelfModCheck = false;

  bool operator==(const CoreOptions&) const = default;
};

// The dialog's option boxes: check box i holds `flag`, and where the option
// has a number, number box i holds `number` (typed length at most `typedLimit`).
struct CoreOptionBox {
  int index;
  const char* caption;  // the design caption; box 10 changes with the release
  bool CoreOptions::*flag;
  std::string CoreOptions::*number;  // nullptr: no number box
  int typedLimit;
};
inline constexpr int kCoreOptionBoxCount = 13;
const std::array<CoreOptionBox, kCoreOptionBoxCount>& CoreOptionBoxes();

// A setting line "--key=value" (the key ends at the first "="): key and value
// with blanks trimmed and lower-cased. nullopt for every other line (header,
// comments, lines with leading blanks), which readers pass over.
std::optional<KeyValue> SplitOptionLine(std::string_view line);

// Release 0.5 takes the seven processor-core options; every later release
// takes "use-slow-geometry" alone in their place. Exact, case-sensitive.
bool UsesProcessorCoreOptions(const std::string& vornVer);
// Caption of box 10: "Use Fast Geometry" for 0.5, "Use Slow Geometry" otherwise.
const char* GeometryCaption(const std::string& vornVer);

// The record before any file is read: the design values, RomsFolder =
// appPath + "roms" (not shortened), GeometryFlag on only for 0.5.
CoreOptions StartingCoreOptions(const std::string& appPath, const std::string& vornVer);

// Reads "--key=value" lines over `options`. Keys and values are trimmed and
// lower-cased; unknown keys, and lines not of that form, are skipped; a later
// line wins; fields no line names keep their value. Never fails.
void ReadCoreOptionsLines(const std::vector<std::string>& lines, CoreOptions& options);

// Reads the file in use (the game's copy when the switch is on and that copy
// is non-empty, else the global file) over `options`. A missing or empty file
// leaves `options` unchanged.
void LoadCoreOptions(const ConfigLocation& where, CoreOptions& options);

// The whole file for `vornVer`: header line stamped with CurrentClock(), the
// setting lines, each ended by CR LF. Line breaks inside a value are dropped
// so that a value can never add a line of its own.
std::string CoreOptionsText(const CoreOptions& options, const std::string& vornVer);

// Writes the global file, then copies it to the game's name when the switch
// is on. A global file that could not be written is reported and not copied.
SaveOutcome SaveCoreOptions(const ConfigLocation& where, const std::string& vornVer, const CoreOptions& options);

// The two presets of the "Reset to Default" menu: 0 "Use Default Settings",
// 1 "Strider 2 (USA) Settings". A number text that changes turns its flag on,
// as a number box's change does; writing the same text is no change. Returns
// false, changing nothing, for any other index.
bool ApplyCoreOptionsPreset(CoreOptions& options, int index, const std::string& vornVer, const std::string& appPath);

// Everything the core options dialog edits.
struct CoreOptionsDialogState {
  CoreOptions options;
  bool listAvailableGames = true;  // "List Only Available Roms"
  bool startTrainer = false;       // "Auto Start Trainer"
};

// The dialog's state when it opens: starting values, then the file in use,
// then "ListAvailableGames" and "StartTrainer" read as integers. A stored
// value that is not 0 or 1 keeps the design state (list on, trainer off).
CoreOptionsDialogState LoadCoreOptionsDialog(const ConfigLocation& where, const std::string& vornVer,
                                             const SettingsStore& store);

// The dialog's Accept: the file (with the per-game copy), then the two
// settings as "0"/"1". The settings are written even when the file was not.
SaveOutcome AcceptCoreOptions(const ConfigLocation& where, const std::string& vornVer,
                              const CoreOptionsDialogState& state, SettingsStore& store);

// Start-up after the emulator release changed: the dialog's load with the
// per-game switch off, then its Accept, silently. Rewrites the global file in
// the line set of `vornVer`, carrying every recognised option over.
void RewriteCoreOptionsForVersion(const std::string& appPath, const std::string& vornVer, SettingsStore& store);

}  // namespace vorn
