#include "renderer/renderer_settings.h"

#include "common/branding.h"
#include "common/convert.h"
#include "common/datetime.h"
#include "common/files.h"
#include "common/textfile.h"
#include "common/emulator.h"
#include "common/textrules.h"

namespace vorn {
namespace {

constexpr const char* kScanLinesEntries[] = {"none", "black", "bright"};
constexpr const char* kTextureTypeEntries[] = {"Default", "4 bit", "5bit", "8bit"};
constexpr const char* kCachingEntries[] = {"0", "1", "2"};
constexpr const char* kFilteringEntries[] = {"0", "1", "2", "3"};
constexpr const char* kBlendingEntries[] = {"0", "1", "2"};
constexpr const char* kTurnDisplayEntries[] = {"0", "1", "2"};

// Indexed by RendererList.
constexpr std::span<const char* const> kLists[] = {
    kScanLinesEntries, kTextureTypeEntries, kCachingEntries,
    kFilteringEntries, kBlendingEntries,    kTurnDisplayEntries,
};

constexpr const char* kPresets[] = {"320 x 240", "512 x 384", "640 x 480", "800 x 600", "1024 x 768", "1280 x 1024"};

enum class Kind { Tick, Index, Text, Depth };

// What each recognised key does. `on` is the switch the line turns on, even
// when its value is out of range.
struct KeyRule {
  const char* key;  // lower case
  Kind kind;
  int RendererSettings::*number = nullptr;
  std::string RendererSettings::*text = nullptr;
  bool RendererSettings::*on = nullptr;
  RendererList list = RendererList::ScanLines;  // for Kind::Index
};

using R = RendererSettings;
const KeyRule kRules[] = {
    {"showfps", Kind::Tick, &R::ShowFPS},
    {"frameratedetection", Kind::Tick, &R::FramerateDetection},
    {"frameskipping", Kind::Tick, &R::FrameSkipping},
    {"framelimitation", Kind::Tick, &R::FrameLimitation},
    {"frameratemanual", Kind::Text, nullptr, &R::FramerateManual, &R::FramerateManualOn},
    {"filtering", Kind::Index, &R::Filtering, nullptr, &R::FilteringOn, RendererList::Filtering},
    {"texturetype", Kind::Index, &R::TextureType, nullptr, &R::TextureTypeOn, RendererList::TextureType},
    {"enablekeys", Kind::Tick, &R::EnableKeys},
    {"texturecaching", Kind::Index, &R::TextureCaching, nullptr, &R::TextureCachingOn, RendererList::TextureCaching},
    {"fullscreen", Kind::Tick, &R::FullScreen},
    {"xsize", Kind::Text, nullptr, &R::XSize, &R::WindowSizeOn},
    {"ysize", Kind::Text, nullptr, &R::YSize, &R::WindowSizeOn},
    {"dithering", Kind::Tick, &R::Dithering},
    {"colordepth", Kind::Depth, &R::ColorDepth},
    {"turndisplay", Kind::Index, &R::TurnDisplay, nullptr, nullptr, RendererList::TurnDisplay},
    {"blending", Kind::Index, &R::Blending, nullptr, nullptr, RendererList::Blending},
    {"scanlines", Kind::Index, &R::ScanLines, nullptr, &R::ScanLinesOn, RendererList::ScanLines},
};

// The longest text a number box takes from a file: that of the longest
// 32-bit whole number, "-2147483648". Anything longer (an overflow such as
// 1e400, which reads as the largest double, hundreds of digits, a fraction
// too fine to show) is no size or rate the plug-in can use.
constexpr std::size_t kNumberTextLimit = 11;

void Apply(const KeyRule& rule, std::string_view valueText, RendererSettings& s) {
  if (rule.on) s.*rule.on = true;
  switch (rule.kind) {
    case Kind::Text: {
      std::string text = NumericText(valueText);
      if (text.size() <= kNumberTextLimit) s.*rule.text = std::move(text);
      return;
    }
    case Kind::Depth:
      s.*rule.number = LeadingValue(valueText) == 16.0 ? 16 : 32;
      return;
    case Kind::Tick:
      if (auto tick = WholeInRange(valueText, 0, 2)) s.*rule.number = *tick;
      return;
    case Kind::Index:
      if (auto index = WholeInRange(valueText, -1, static_cast<int>(RendererListEntries(rule.list).size()) - 1))
        s.*rule.number = *index;
      return;
  }
}

std::string Line(const char* key, const std::string& value) { return std::string(key) + " = " + value; }
std::string Line(const char* key, int value) { return Line(key, std::to_string(value)); }

}  // namespace

std::span<const char* const> RendererListEntries(RendererList list) { return kLists[static_cast<int>(list)]; }

std::span<const char* const> WindowSizePresets() { return kPresets; }

std::pair<std::string, std::string> WindowSizePresetSize(std::string_view preset) {
  std::string_view tail = preset.size() > 4 ? preset.substr(preset.size() - 4) : preset;
  return {NumericText(preset), NumericText(tail)};
}

RendererSettings ResetRendererSettings(RendererSettings s) {
  const R start;
  // 1. Every check box ticked.
  for (int R::*tick : {&R::FramerateDetection, &R::ShowFPS, &R::FullScreen, &R::Dithering, &R::FrameSkipping,
                       &R::FrameLimitation, &R::EnableKeys})
    s.*tick = 1;
  for (bool R::*on : {&R::WindowSizeOn, &R::ScanLinesOn, &R::FramerateManualOn, &R::TextureTypeOn,
                      &R::TextureCachingOn, &R::FilteringOn})
    s.*on = true;
  // 2. Four of them unticked again.
  s.FullScreen = s.Dithering = s.FrameSkipping = 0;
  s.ScanLinesOn = false;
  // 3. The default size.
  s.XSize = start.XSize;
  s.YSize = start.YSize;
  // 4. The default entries; each choice ticks the switch of its list, the
  // preset's that of the size ("Scan Lines:" is the one still unticked).
  s.Blending = start.Blending;
  s.TextureCaching = start.TextureCaching;
  s.Filtering = start.Filtering;
  s.ScanLines = start.ScanLines;
  s.TextureType = start.TextureType;
  s.TurnDisplay = start.TurnDisplay;
  s.ScanLinesOn = true;
  // 5. 32 bits.
  s.ColorDepth = start.ColorDepth;
  // "Frame Rate:" is ticked now; its box must hold a rate for that to mean one.
  s.FramerateManual = start.FramerateManual;
  return s;
}

void ReadRendererSettingsLines(const std::vector<std::string>& lines, RendererSettings& settings) {
  for (const std::string& line : lines) {
    // Only blanks are trimmed: a tab before "=" leaves the key unrecognised.
    auto setting = SplitKeyValue(line);
    if (!setting) continue;
    for (const KeyRule& rule : kRules) {
      if (setting->key == rule.key) {
        Apply(rule, setting->value, settings);
        break;
      }
    }
  }
}

std::string RendererSettingsText(const RendererSettings& s) {
  std::vector<std::string> lines;
  lines.push_back(";Created with " + HeaderCreditAndDate());
  // The renderer needs both sizes or neither.
  if (s.WindowSizeOn && !s.XSize.empty() && !s.YSize.empty()) {
    lines.push_back(Line("XSize", s.XSize));
    lines.push_back(Line("YSize", s.YSize));
  }
  lines.push_back(Line("FullScreen", s.FullScreen));
  lines.push_back(Line("ColorDepth", s.ColorDepth == 16 ? 16 : 32));
  if (s.ScanLinesOn) lines.push_back(Line("ScanLines", s.ScanLines));
  lines.push_back(Line("Blending", s.Blending));
  lines.push_back(Line("Dithering", s.Dithering));
  lines.push_back(Line("ShowFPS", s.ShowFPS));
  lines.push_back(Line("FrameLimitation", s.FrameLimitation));
  lines.push_back(Line("FrameSkipping", s.FrameSkipping));
  lines.push_back(Line("FramerateDetection", s.FramerateDetection));
  if (s.FramerateManualOn && !s.FramerateManual.empty()) lines.push_back(Line("FramerateManual", s.FramerateManual));
  if (s.FilteringOn) lines.push_back(Line("Filtering", s.Filtering));
  if (s.TextureCachingOn) lines.push_back(Line("TextureCaching", s.TextureCaching));
  if (s.TextureTypeOn) lines.push_back(Line("TextureType", s.TextureType));
  lines.push_back(Line("TurnDisplay", s.TurnDisplay));
  // The renderer's keys are on unless the file says otherwise.
  if (s.EnableKeys == 0) lines.push_back("EnableKeys = 0");
  return JoinLinesCrLf(lines);
}

bool LoadRendererSettings(const ConfigLocation& where, RendererSettings& settings) {
  auto lines = ReadConfigInUse(where, emu::kRendererFile);
  if (!lines) return false;
  ReadRendererSettingsLines(*lines, settings);
  return true;
}

SaveOutcome SaveRendererSettings(const ConfigLocation& where, const RendererSettings& settings) {
  return SaveConfigText(where, emu::kRendererFile, RendererSettingsText(settings));
}

}  // namespace vorn
