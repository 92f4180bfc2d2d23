/*
 * Reads and writes the emulator's option file and makes the dialog's decisions about it. Loading
 * starts from defaults for the release, lays the file's lines over them through the key table,
 * then takes two switches from the settings store; accepting writes both back. The release string
 * decides which lines are written, what the geometry flag means and how it starts. The defaults
 * must be set before the file is read, since an absent line leaves its field alone.
 */
#include "coreopts/coreoptions.h"

#include <algorithm>

#include "common/branding.h"
#include "common/convert.h"
#include "common/datetime.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "common/textfile.h"
#include "common/emulator.h"
#include "common/preferences.h"
#include "common/textrules.h"

namespace vorn {
namespace {

constexpr char kRelease05[] = "0.5";

using O = CoreOptions;

// Row order equals the `index` column. A row with a number pairs that text with the flag that
// switches it on, and the preset loop in ApplyCoreOptionsPreset relies on this pairing.
constexpr std::array<CoreOptionBox, kCoreOptionBoxCount> kBoxes = {{
    {0, "Use Sound", &O::UseSound, nullptr, 0},
    {1, "Filter Enable", &O::FilterEnable, nullptr, 0},
    {2, "Filter Cutoff:", &O::FilterCutoffOn, &O::FilterCutoff, 5},
    {3, "Surround Lite Enable", &O::SurroundLiteEnable, nullptr, 0},
    {4, "Surround Lite Multiplier:", &O::SurroundLiteMultiplierOn, &O::SurroundLiteMultiplier, 4},
    {5, "Stereo Exciter", &O::StereoExciter, nullptr, 0},
    {6, "Use Fast Memory", &O::UseFastMem, nullptr, 0},
    {7, "Use Fast RAM Lookup", &O::UseFastRamLookup, nullptr, 0},
    {8, "Code Buffer Size:", &O::CodeBufferSizeOn, &O::CodeBufferSize, 4},
    {9, "Use Interpreter", &O::UseInterpreter, nullptr, 0},
    {10, "Use Fast Geometry", &O::GeometryFlag, nullptr, 0},
    {11, "Trop Buffer Size:", &O::TropBufferSizeOn, &O::TropBufferSize, 4},
    {12, "Disable Self-Modifer Check", &O::DisableSelfModCheck, nullptr, 0},
}};

// What a key does to the record. The two geometry keys share one field, so
// whichever comes later wins; the two multiplier spellings likewise.
enum class Action { Flag, Number, RomsFolder };
// Member pointers let one loop set whichever field a key names. A Flag row needs `flag`, a Number
// row needs both pointers and RomsFolder uses neither; ApplyLine follows them without testing for
// nullptr.
struct KeyAction {
  const char* key;
  Action action;
  bool CoreOptions::*flag;           // Flag: set from "yes"; Number: turned on
  std::string CoreOptions::*number;  // Number only
};

constexpr KeyAction kKeys[] = {
    {"roms-directory", Action::RomsFolder, nullptr, nullptr},
    {"use-sound", Action::Flag, &O::UseSound, nullptr},
    {"sound-filter-enable", Action::Flag, &O::FilterEnable, nullptr},
    {"sound-filter-cutoff", Action::Number, &O::FilterCutoffOn, &O::FilterCutoff},
    {"sound-surround-lite-enable", Action::Flag, &O::SurroundLiteEnable, nullptr},
    {"sound-surround-lite-multiplier", Action::Number, &O::SurroundLiteMultiplierOn, &O::SurroundLiteMultiplier},
    {"sound-surround_lite-multiplier", Action::Number, &O::SurroundLiteMultiplierOn, &O::SurroundLiteMultiplier},
    {"sound-stereo-exciter", Action::Flag, &O::StereoExciter, nullptr},
    {"use-fast-mem", Action::Flag, &O::UseFastMem, nullptr},
    {"use-fast-ram-lookup", Action::Flag, &O::UseFastRamLookup, nullptr},
    {"code-buffer-size", Action::Number, &O::CodeBufferSizeOn, &O::CodeBufferSize},
    {"use-interpreter", Action::Flag, &O::UseInterpreter, nullptr},
    {"use-fast-geometry", Action::Flag, &O::GeometryFlag, nullptr},
    {"use-slow-geometry", Action::Flag, &O::GeometryFlag, nullptr},
    {"trop-buffer-size", Action::Number, &O::TropBufferSizeOn, &O::TropBufferSize},
    {"disable-self-mod-check", Action::Flag, &O::DisableSelfModCheck, nullptr},
};

void ApplyLine(const std::string& line, CoreOptions& options) {
  auto setting = SplitOptionLine(line);
  if (!setting) return;
  const std::string& value = setting->value;
  for (const auto& k : kKeys) {
    if (setting->key != k.key) continue;
    switch (k.action) {
      case Action::Flag:
        // Only "yes" turns a flag on; "1", "true" or any other text turns it off.
        options.*k.flag = value == "yes";
        break;
      case Action::Number:
        // The presence of the line is what switches the number on, whatever its value:
        // "--code-buffer-size=4096" sets CodeBufferSizeOn as well as the text.
        options.*k.flag = true;
        options.*k.number = NumericText(value);
        break;
      case Action::RomsFolder:
        // An empty folder keeps the one already in the record, normally the default.
        if (std::string folder = Unquote(value); !folder.empty()) options.RomsFolder = folder;
        break;
    }
    return;
  }
}

// A value never ends its line early: the file stays one setting a line.
std::string OneLine(std::string value) {
  // remove_if only moves the kept characters forward; erase then cuts off the leftover tail.
  value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }), value.end());
  return value;
}

std::string YesNo(bool on) { return on ? "yes" : "no"; }

}  // namespace

const std::array<CoreOptionBox, kCoreOptionBoxCount>& CoreOptionBoxes() { return kBoxes; }

std::optional<KeyValue> SplitOptionLine(std::string_view line) {
  if (!StartsWith(line, "--")) return std::nullopt;
  auto setting = SplitKeyValue(line.substr(2));
  // Lower-casing here is what lets ApplyLine compare with a plain "yes": "--use-sound= YES"
  // arrives as "yes".
  if (setting) setting->value = ToLower(Trim(setting->value));
  return setting;
}

// The one test of the release, shared by the caption, the starting record, the writer and the
// presets, so they agree on what GeometryFlag means.
bool UsesProcessorCoreOptions(const std::string& vornVer) { return vornVer == kRelease05; }

const char* GeometryCaption(const std::string& vornVer) {
  return UsesProcessorCoreOptions(vornVer) ? "Use Fast Geometry" : "Use Slow Geometry";
}

CoreOptions StartingCoreOptions(const std::string& appPath, const std::string& vornVer) {
  CoreOptions o;
  o.RomsFolder = appPath + emu::kRomsFolder;
  // The record's own default is on, which fits fast geometry; for other releases the same flag
  // means slow geometry and has to start off.
  o.GeometryFlag = UsesProcessorCoreOptions(vornVer);
  return o;
}

void ReadCoreOptionsLines(const std::vector<std::string>& lines, CoreOptions& options) {
  for (const auto& line : lines) ApplyLine(line, options);
}

void LoadCoreOptions(const ConfigLocation& where, CoreOptions& options) {
  if (auto lines = ReadConfigInUse(where, emu::kCoreOptionsFile)) ReadCoreOptionsLines(*lines, options);
}

std::string CoreOptionsText(const CoreOptions& o, const std::string& vornVer) {
  // With the starting values, 0.5 gets 14 lines including the header and any other release gets 8.
  // The multiplier line is absent from both because its flag starts off.
  const bool full = UsesProcessorCoreOptions(vornVer);
  std::vector<std::string> lines;
  lines.push_back(";Created with " + HeaderCreditAndDate());
  auto setting = [&](const char* key, const std::string& value) {
    lines.push_back(std::string("--") + key + "=" + OneLine(value));
  };
  setting("roms-directory", platform::ShortPath(o.RomsFolder));
  setting("use-sound", YesNo(o.UseSound));
  setting("sound-filter-enable", YesNo(o.FilterEnable));
  // Written whether or not FilterCutoffOn is set, unlike the other three numbers, which need their
  // flag.
  setting("sound-filter-cutoff", o.FilterCutoff);
  setting("sound-surround-lite-enable", YesNo(o.SurroundLiteEnable));
  if (o.SurroundLiteMultiplierOn) setting("sound-surround-lite-multiplier", o.SurroundLiteMultiplier);
  setting("sound-stereo-exciter", YesNo(o.StereoExciter));
  if (full) {
    setting("use-fast-mem", YesNo(o.UseFastMem));
    setting("use-fast-ram-lookup", YesNo(o.UseFastRamLookup));
    if (o.CodeBufferSizeOn) setting("code-buffer-size", o.CodeBufferSize);
    setting("use-interpreter", YesNo(o.UseInterpreter));
    setting("use-fast-geometry", YesNo(o.GeometryFlag));
    if (o.TropBufferSizeOn) setting("trop-buffer-size", o.TropBufferSize);
    setting("disable-self-mod-check", YesNo(o.DisableSelfModCheck));
  } else {
    setting("use-slow-geometry", YesNo(o.GeometryFlag));
  }
  return JoinLinesCrLf(lines);
}

SaveOutcome SaveCoreOptions(const ConfigLocation& where, const std::string& vornVer, const CoreOptions& options) {
  return SaveConfigText(where, emu::kCoreOptionsFile, CoreOptionsText(options, vornVer));
}

// Index 1 means slow geometry under either reading of the flag: GeometryFlag ends off for 0.5 and
// on for other releases. Index 0 gives the reverse.
bool ApplyCoreOptionsPreset(CoreOptions& o, int index, const std::string& vornVer, const std::string& appPath) {
  if (index != 0 && index != 1) return false;
  const bool strider = index == 1;
  o.UseSound = true;
  // These flags must be cleared before the loop over the boxes, which may turn two of them on
  // again.
  o.FilterEnable = o.FilterCutoffOn = o.SurroundLiteEnable = o.SurroundLiteMultiplierOn = o.StereoExciter = false;
  o.UseFastMem = o.UseFastRamLookup = o.CodeBufferSizeOn = o.TropBufferSizeOn = true;
  o.UseInterpreter = strider;
  o.DisableSelfModCheck = false;
  // Fast geometry is the 0.5 default; later releases run Strider 2 with slow geometry.
  o.GeometryFlag = UsesProcessorCoreOptions(vornVer) ? !strider : strider;
  // The number boxes' change rule: only a text that really changes turns its box on.
  const CoreOptions design;
  // If FilterCutoff was "11025" it becomes "22050" and FilterCutoffOn ends on, although it was
  // cleared above; if it already was "22050" the flag stays off.
  for (const auto& box : kBoxes) {
    if (!box.number || o.*box.number == design.*box.number) continue;
    o.*box.number = design.*box.number;
    o.*box.flag = true;
  }
  // A preset also drops a folder the user chose, and stores the short form of the path, unlike
  // StartingCoreOptions.
  o.RomsFolder = platform::ShortPath(appPath + emu::kRomsFolder);
  return true;
}

CoreOptionsDialogState LoadCoreOptionsDialog(const ConfigLocation& where, const std::string& vornVer,
                                             const SettingsStore& store) {
  CoreOptionsDialogState state;
  state.options = StartingCoreOptions(where.appPath, vornVer);
  LoadCoreOptions(where, state.options);
  // A check box takes 0 or 1; anything else leaves it as designed.
  auto box = [&](Pref pref, bool& value) {
    if (auto v = ReadSwitch(store, pref)) value = *v;
  };
  box(Pref::ListAvailableGames, state.listAvailableGames);
  box(Pref::StartTrainer, state.startTrainer);
  return state;
}

SaveOutcome AcceptCoreOptions(const ConfigLocation& where, const std::string& vornVer,
                              const CoreOptionsDialogState& state, SettingsStore& store) {
  // Only the file's outcome is returned; the two settings written after it do not affect it.
  SaveOutcome outcome = SaveCoreOptions(where, vornVer, state.options);
  WritePref(store, Pref::ListAvailableGames, state.listAvailableGames ? "1" : "0");
  WritePref(store, Pref::StartTrainer, state.startTrainer ? "1" : "0");
  return outcome;
}

// Fields that `vornVer` has no line for are not carried into the new file. The two stored switches
// are rewritten too, so a value other than 0 or 1 is replaced by its default, and the save outcome
// is dropped.
void RewriteCoreOptionsForVersion(const std::string& appPath, const std::string& vornVer, SettingsStore& store) {
  const ConfigLocation where{appPath, false, {}};
  AcceptCoreOptions(where, vornVer, LoadCoreOptionsDialog(where, vornVer, store), store);
}

}  // namespace vorn
