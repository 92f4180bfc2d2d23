/*
 * Turns the Glide renderer's configuration text into a GlideSettings record and back. Reading
 * splits each line into key and value and looks the key up in a rule table, which names the fields
 * to fill and the check the value must pass; a number out of range leaves its field as it was,
 * while an unreadable key code becomes 0. Writing does not use the table but puts out its lines in
 * a fixed order, so a new setting needs both a rule and a line there. Load and save join these two
 * halves to the file access.
 */
#include "renderer/glide_settings.h"
#include "renderer/toggle_keys.h"

#include "common/branding.h"
#include "common/convert.h"
#include "common/datetime.h"
#include "common/files.h"
#include "common/textfile.h"
#include "common/emulator.h"
#include "common/textrules.h"

namespace vorn {
namespace {

// The file stores the position in this list, not the name: "640x480" is 7. Inserting or reordering
// entries would change the meaning of files already saved.
constexpr const char* kResolutions[] = {
    "320x200",   "320x240",   "400x256",   "512x384",   "640x200",   "640x350",   "640x400",   "640x480",
    "800x600",   "960x720",   "856x480",   "512x256",   "1024x768",  "1280x1024", "1600x1200", "400x300",
    "1152x864",  "1280x960",  "1600x1024", "1792x1344", "1856x1392", "1920x1440", "2048x1536", "2048x2048",
};
constexpr const char* kFiltering[] = {"No filtering", "Bilinear filtering", "Bilinear filtering, not sprites"};
constexpr const char* kOffScreen[] = {"None", "Basic", "Extra", "Extra+FBR", "Full"};

enum class Kind { Tick, Index, Text, Key };

// Apply writes through `number` without a check, so it may be null only for Kind::Text, whose
// value goes straight to FramerateManual. A null `on` marks a setting without a switch of its own.
struct KeyRule {
  const char* key;  // lower case
  Kind kind;
  int GlideSettings::*number = nullptr;
  bool GlideSettings::*on = nullptr;
  std::span<const char* const> list = {};  // for Kind::Index
};

using G = GlideSettings;
const KeyRule kRules[] = {
    {"resolution", Kind::Index, &G::Resolution, &G::ResolutionOn, kResolutions},
    {"offscreendrawing", Kind::Index, &G::OffScreenDrawing, &G::OffScreenDrawingOn, kOffScreen},
    {"filtering", Kind::Index, &G::Filtering, &G::FilteringOn, kFiltering},
    {"showfps", Kind::Tick, &G::ShowFPS},
    {"frameskipping", Kind::Tick, &G::FrameSkipping},
    {"framelimitation", Kind::Tick, &G::FrameLimitation},
    {"frameratedetection", Kind::Tick, &G::FramerateDetection},
    {"frameratemanual", Kind::Text, nullptr, &G::FramerateManualOn},
    {"key_filtering", Kind::Key, &G::Key_Filtering},
    {"key_showfps", Kind::Key, &G::Key_ShowFPS},
    {"key_framelimitation", Kind::Key, &G::Key_FrameLimitation},
    {"key_frameskipping", Kind::Key, &G::Key_FrameSkipping},
    {"key_frameratedetection", Kind::Key, &G::Key_FramerateDetection},
};

void Apply(const KeyRule& rule, std::string_view valueText, GlideSettings& s) {
  // Set before the value is looked at, so the mere presence of the line turns the switch on:
  // "Resolution = 99" ticks it, yet leaves the resolution as it was because 99 is past the last
  // entry, 23.
  if (rule.on) s.*rule.on = true;
  // The line itself, whatever its value, is what shows the off-screen controls.
  if (rule.number == &GlideSettings::OffScreenDrawing) s.OffScreenDrawingShown = true;
  if (rule.kind == Kind::Key) {
    s.*rule.number = ReadToggleKeyCode(valueText);
    return;
  }
  switch (rule.kind) {
    case Kind::Text:
      // Beyond 16 bits it is no usable whole number.
      if (auto whole = WholeInRange(valueText, -32768, 32767)) s.FramerateManual = std::to_string(*whole);
      break;
    case Kind::Tick:
      // Accepts 0, 1 and 2; with anything else the earlier value stays.
      if (auto tick = WholeInRange(valueText, 0, 2)) s.*rule.number = *tick;
      break;
    case Kind::Index:
      // -1 is allowed besides the real positions, being the index of a combo box with nothing
      // selected. For the five off-screen entries the range is -1 to 4.
      if (auto index = WholeInRange(valueText, -1, static_cast<int>(rule.list.size()) - 1)) s.*rule.number = *index;
      break;
    case Kind::Key:
      break;
  }
}

// A code the key list does not hold is saved as no key: the reader takes at
// most five characters after "=", so a longer code would come back another.
std::string KeyLine(const char* keyAndTabs, int code) {
  return std::string(keyAndTabs) + "= 0x" + HexText(static_cast<unsigned>(NormalizeToggleKey(code)));
}

}  // namespace

// These spans refer to constant arrays that last as long as the program, so callers may keep them.
std::span<const char* const> GlideResolutionNames() { return kResolutions; }
std::span<const char* const> GlideFilteringNames() { return kFiltering; }
std::span<const char* const> OffScreenDrawingNames() { return kOffScreen; }

int ReadToggleKeyCode(std::string_view afterEquals) {
  // For " 0x1D" the five characters trim to "0x1D"; the two of the prefix are skipped and the
  // digits give 1 * 16 + 13 = 29. At most three digits can remain, so the sum cannot overflow.
  std::string text = Trim(afterEquals.substr(0, 5));
  // Fewer than three characters leave no digit after the prefix. This also keeps the substr(2)
  // below within the text.
  if (text.size() < 3) return 0;
  int code = 0;
  for (char c : std::string_view(text).substr(2)) {
    int digit = HexDigitValue(c);
    // One bad digit discards the whole code instead of keeping the digits before it.
    if (digit < 0) return 0;
    code = code * 16 + digit;
  }
  return code;
}

void ReadGlideSettingsLines(const std::vector<std::string>& lines, GlideSettings& settings) {
  // Lines are applied in file order, so when a key appears twice the later usable value wins.
  // Settings without a line keep what the caller passed in.
  for (const std::string& line : lines) {
    auto setting = SplitKeyValue(line);
    if (!setting) continue;
    // Blanks go first, then the TABs that line up the "=": a blank before
    // those TABs stays and the key is not recognised.
    std::string& key = setting->key;
    while (!key.empty() && key.back() == '\t') key.pop_back();
    // The comparison is exact and the rule names are lower case, so it depends on SplitKeyValue
    // delivering the key in lower case.
    for (const KeyRule& rule : kRules) {
      if (key == rule.key) {
        Apply(rule, setting->value, settings);
        break;
      }
    }
  }
}

std::string GlideSettingsText(const GlideSettings& s) {
  std::vector<std::string> lines;
  lines.push_back("; WinVoRn Glide Renderer settings - Created with " + HeaderCreditAndDate());
  lines.emplace_back();
  auto line = [&](const char* keyAndTabs, const std::string& value) {
    lines.push_back(std::string(keyAndTabs) + "= " + value);
  };
  // A cleared switch is stored by leaving its line out, since the reader turns the switch on for
  // any line with this key, whatever the value.
  if (s.ResolutionOn) line("Resolution\t\t", std::to_string(s.Resolution));
  if (s.FilteringOn) line("Filtering\t\t", std::to_string(s.Filtering));
  line("ShowFPS\t\t\t", std::to_string(s.ShowFPS));
  line("FrameLimitation\t\t", std::to_string(s.FrameLimitation));
  line("FrameSkipping\t\t", std::to_string(s.FrameSkipping));
  line("FramerateDetection\t", std::to_string(s.FramerateDetection));
  // An empty text is left out too: a line without a number would still tick the switch when read
  // back.
  if (s.FramerateManualOn && !s.FramerateManual.empty()) line("FramerateManual\t\t", s.FramerateManual);
  if (s.OffScreenDrawingOn) line("OffScreenDrawing\t", std::to_string(s.OffScreenDrawing));
  // Not the order of the dialog's key lists; the renderer's own order.
  lines.push_back(KeyLine("Key_Filtering\t\t", s.Key_Filtering));
  lines.push_back(KeyLine("Key_ShowFPS\t\t", s.Key_ShowFPS));
  lines.push_back(KeyLine("Key_FrameLimitation\t", s.Key_FrameLimitation));
  lines.push_back(KeyLine("Key_FrameSkipping\t", s.Key_FrameSkipping));
  lines.push_back(KeyLine("Key_FramerateDetection\t", s.Key_FramerateDetection));
  return JoinLinesCrLf(lines);
}

// Works on its own copy, so the caller's record is unchanged. The filtering position, the
// off-screen settings and the toggle keys are kept; the switches are set outright, and only the
// resolution and the manual frame rate come from a fresh record.
GlideSettings ResetGlideSettings(GlideSettings s) {
  const GlideSettings start;
  s.ResolutionOn = s.FilteringOn = s.FramerateManualOn = true;
  s.ShowFPS = s.FrameLimitation = s.FramerateDetection = 1;
  s.FrameSkipping = 0;
  s.Resolution = start.Resolution;
  s.FramerateManual = start.FramerateManual;
  return s;
}

bool LoadGlideSettings(const ConfigLocation& where, GlideSettings& settings) {
  auto lines = ReadConfigInUse(where, emu::kGlideFile);
  // Returns before touching the record, so the caller's starting values remain usable when there
  // is no file.
  if (!lines) return false;
  ReadGlideSettingsLines(*lines, settings);
  return true;
}

SaveOutcome SaveGlideSettings(const ConfigLocation& where, const GlideSettings& settings) {
  // The text is built from the record alone, so comments and unknown keys of a file read earlier
  // are not part of it.
  return SaveConfigText(where, emu::kGlideFile, GlideSettingsText(settings));
}

}  // namespace vorn
