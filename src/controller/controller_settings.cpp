/*
 * Reads the lines of controller.cfg into a ControllerSettings record and turns such a record back
 * into the file's text. Each line outside "[combos]" is classified first, without regard to its
 * section, and then applied by LineReader, which keeps the current section. Loading resets the
 * record before reading, so settings the file leaves out keep their defaults. SectionedFile, set
 * while reading, later decides whether the text is written with sections and key names or as a
 * bare list of values.
 */
#include "controller/controller_settings.h"

#include <cstdint>
#include <string_view>

#include "common/branding.h"
#include "common/convert.h"
#include "common/files.h"
#include "common/textfile.h"
#include "common/emulator.h"
#include "common/textrules.h"

namespace vorn {
namespace {

constexpr int kAllSection = 2;  // sections 0 and 1 are the players
constexpr char kCrLf[] = "\r\n";

// Makes one pass over the lines. next_ is shared: Run, Header and ReadCombos all advance it, so a
// line taken by one is not seen by the others. The reader holds references, so both arguments must
// outlive it.
class LineReader {
 public:
  LineReader(const std::vector<std::string>& lines, ControllerSettings& s) : lines_(lines), s_(s) {}

  void Run() {
    while (next_ < lines_.size()) {
      const ControllerLine line = ClassifyControllerLine(lines_[next_++]);
      switch (line.kind) {
        case ControllerLineKind::Comment:
        case ControllerLineKind::Empty:
          break;
        case ControllerLineKind::Header:
          Header(line.text);
          break;
        case ControllerLineKind::Value:
          ValueLine(line.text);
          break;
        default:
          KeyLine(line);
          break;
      }
    }
  }

 private:
  // Loops because the line that ends "[combos]" is itself a header, perhaps a second "[combos]",
  // whose text then replaces the first. An unknown header leaves the section as it was.
  void Header(std::string header) {
    for (;;) {
      if (header == "[combos]") {
        // The header that ends the section is taken as it stands in the file.
        ReadCombos();
        if (next_ >= lines_.size()) return;
        header = lines_[next_++];
        continue;
      }
      if (header == "[player1]") section_ = 0;
      else if (header == "[player2]") section_ = 1;
      else if (header == "[all]") section_ = kAllSection;
      return;
    }
  }

  // Lines are trimmed but not lowered, and ";" lines are kept as well. A line with a "[" ends the
  // section and is left for Header. With the lines "a", "" and "", text grows to 3, 5 and 7
  // characters while keep stays 3, so the result is "a" and its line end.
  void ReadCombos() {
    std::string text;
    std::size_t keep = 0;
    while (next_ < lines_.size() && lines_[next_].find('[') == std::string::npos) {
      std::string line = Trim(lines_[next_++]);
      text += line;
      text += kCrLf;
      if (!line.empty()) keep = text.size();
    }
    // The writer closes the section with empty lines of its own; keeping
    // them would add two empty lines to the definitions on every save.
    text.resize(keep);
    s_.CombosText = std::move(text);
  }

  void KeyLine(const ControllerLine& line) {
    // Set for an unknown key too: one key line is enough for the file to be saved in sections.
    s_.SectionedFile = true;
    switch (line.kind) {
      case ControllerLineKind::SlotKey:
        Assign(line.slot, FindKeyEntry(line.value));
        break;
      case ControllerLineKind::Kaillera: {
        // A check box holds 0 or 1; any other number leaves it as it was.
        if (auto on = SwitchValue(LeadingNumber(line.value))) s_.UseKaillera = *on ? 1 : 0;
        break;
      }
      case ControllerLineKind::UseMM: {
        int n = LeadingNumber(line.value);
        // UseMM has an entry per player, so a value under "[all]" has no place. The range is
        // tested before the cast: 40000 is ignored, not wrapped.
        if (section_ != kAllSection && n >= INT16_MIN && n <= INT16_MAX) s_.UseMM[section_] = static_cast<std::int16_t>(n);
        break;
      }
      case ControllerLineKind::AutoFire:
        if (section_ != kAllSection) AutoFire(line.value + "b");
        break;
      case ControllerLineKind::ComboAssignment:
        if (section_ != kAllSection) {
          s_.ComboAssignments[section_] += line.text;
          s_.ComboAssignments[section_] += kCrLf;
        }
        break;
      default:
        break;
    }
  }

  // Only sets flags, so several autofire lines add up. The caller's extra "b" closes the last
  // number: "b1b13" arrives as "b1b13b", where "b1b" and "b13b" are both found, sharing the middle
  // "b", and set flags 0 and 12; "b3b" is not found.
  void AutoFire(const std::string& searched) {
    auto& flags = s_.AutoFire[section_];
    if (searched.find("all") != std::string::npos) {
      flags.fill(1);
      return;
    }
    // "b13b" must not count as button 1: each number is looked up with a "b" on both sides.
    for (int n = 1; n <= 13; ++n) {
      std::string button = "b";  // appended, not "b" + ...: GCC 12's -Wrestrict false alarm at -O3
      button += std::to_string(n);
      button += 'b';
      if (searched.find(button) != std::string::npos) flags[n - 1] = 1;
    }
  }

  // The first value line fills slot 0, the next slot 1, whatever headers lie between. Values past
  // the last slot are dropped, and the counter stops at kSlotCount + 1.
  void ValueLine(const std::string& line) {
    if (counter_ < kSlotCount) Assign(counter_, FindKeyEntry(line));
    if (counter_ <= kSlotCount) ++counter_;
  }

  void Assign(int slot, int position) {
    auto p = static_cast<std::int16_t>(position);
    if (section_ == kAllSection) {
      s_.KeyAssignment[0][slot] = p;
      s_.KeyAssignment[1][slot] = p;
    } else {
      s_.KeyAssignment[section_][slot] = p;
    }
  }

  const std::vector<std::string>& lines_;
  ControllerSettings& s_;
  std::size_t next_ = 0;
  // Starts at 0, so key lines before any header belong to player 1. kAllSection is no index into
  // the two-player arrays.
  int section_ = 0;
  int counter_ = 0;  // value lines of the plain list form, counted across sections
};

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += kCrLf;
}

void AppendPlayerSection(std::string& out, const ControllerSettings& s, int player) {
  AppendLine(out, "[player" + std::to_string(player + 1) + "]");
  const auto& flags = s.AutoFire[player];
  // With the "all" flag set the single flags are not written; reading "all" sets every flag again.
  if (flags[kAutoFireAllFlag]) {
    AppendLine(out, "autofire=all");
  } else {
    std::string buttons;
    for (int n = 0; n < kAutoFireAllFlag; ++n)
      if (flags[n]) {
        buttons += 'b';
        buttons += std::to_string(n + 1);
      }
    if (!buttons.empty()) AppendLine(out, "autofire=" + buttons);
  }
  if (s.UseMM[player] != 0) AppendLine(out, "useMM=" + std::to_string(s.UseMM[player]));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const KeySlotInfo& info = KeySlots()[slot];
    if (info.allSectionOnly) continue;
    std::string value = KeyFileValue(s.KeyAssignment[player][slot]);
    if (value != "k00") AppendLine(out, std::string(info.fileKey) + "=" + value);
  }
  if (CombosDefined(s)) {
    AppendLine(out, s.ComboAssignments[player]);
    AppendLine(out, "");
  }
  AppendLine(out, "");
}

}  // namespace

bool CombosDefined(const ControllerSettings& settings) {
  return settings.CombosText.find_first_not_of(" \t\r\n") != std::string::npos;
}

// The order of the tests matters: ";[all]" is a comment and not a header, and a line with both "["
// and "=" is a header and not a key.
ControllerLine ClassifyControllerLine(std::string_view fileLine) {
  ControllerLine line;
  line.text = Trim(ToLower(fileLine));
  const std::string& t = line.text;
  using K = ControllerLineKind;
  if (StartsWith(t, ";")) {
    line.kind = K::Comment;
  } else if (t.find('[') != std::string::npos) {
    line.kind = K::Header;
  } else if (auto setting = SplitKeyValue(t)) {
    line.key = setting->key;
    line.value = Trim(setting->value);
    line.kind = K::UnknownKey;
    // Slots before the buttons are named by their file key; buttons by number below.
    for (int slot = 0; slot < kFirstButtonSlot; ++slot) {
      if (line.key == KeySlots()[slot].fileKey) {
        line.kind = K::SlotKey;
        line.slot = slot;
        return line;
      }
    }
    if (line.key == "usekaillera") {
      line.kind = K::Kaillera;
    } else if (line.key == "usemm") {
      line.kind = K::UseMM;
    } else if (line.key == "autofire") {
      line.kind = K::AutoFire;
    } else if (StartsWith(t, "btn")) {
      // Button n sits in slot 7 + n: "btn1" gives 8 and "btn13" gives 20. "btn14" gives 21, fails
      // the range test and stays an unknown key. The test is made on the double, as casting one
      // outside int's range is undefined.
      double slot = RoundHalfEven(7 + LeadingValue(std::string_view(t).substr(3)));
      if (slot >= 0 && slot < kSlotCount) {
        line.kind = K::SlotKey;
        line.slot = static_cast<int>(slot);
      }
    } else if (t.size() >= 2 && t[0] == 'c' && t[1] >= '0' && t[1] <= '9') {
      line.kind = K::ComboAssignment;
    }
  } else {
    line.kind = t.empty() ? K::Empty : K::Value;
  }
  return line;
}

void ResetControllerSettings(ControllerSettings& settings) { settings = ControllerSettings{}; }

void ReadControllerLines(const std::vector<std::string>& lines, ControllerSettings& settings) {
  LineReader(lines, settings).Run();
}

bool LoadControllerSettings(ControllerSettings& settings, const ConfigLocation& where) {
  // The reset comes first, so that after a false return the record holds the defaults, not what
  // the caller had in it.
  ResetControllerSettings(settings);
  auto lines = ReadConfigInUse(where, emu::kControllerFile);
  if (!lines) return false;
  ReadControllerLines(*lines, settings);
  return true;
}

std::string ControllerSettingsText(const ControllerSettings& s, const std::string& appPath,
                                   const std::optional<LocalDateTime>& pluginDate, int shownPlayer) {
  std::string out;
  AppendLine(out, std::string(";Created with ") + brand::kControllerHeaderCredit + "Vorn Front End " +
                      GeneralDateText(CurrentClock().Now()));
  AppendLine(out, std::string(";Home Page: ") + brand::kAuthorHomePage);
  AppendLine(out, "; ");
  // Older plug-ins do not know the [General] block.
  if (!pluginDate || *pluginDate >= kGeneralBlockPluginDate) {
    AppendLine(out, "[General]");
    AppendLine(out, ";file to output controller messages and errors");
    AppendLine(out, "output = \"" + appPath + emu::kControllerErrorFile + "\"");
    AppendLine(out, ";indicate if controller will fail or not if a config error occured");
    AppendLine(out, "NOERROR = 1");
    AppendLine(out, "");
  }

  if (!s.SectionedFile) {
    const int player = shownPlayer == 1 ? 1 : 0;
    // Values carry no names here, so their place is their meaning: "k00" is written too, where the
    // player sections leave it out.
    for (int slot = 0; slot < kSlotCount; ++slot) AppendLine(out, KeyFileValue(s.KeyAssignment[player][slot]));
    return out;
  }

  if (CombosDefined(s)) {
    AppendLine(out, "[combos]");
    AppendLine(out, s.CombosText);
    AppendLine(out, "");
  }
  // Also ends "[combos]" for the reader, which compares this header unlowered; it must stay in
  // lower case with no blanks around it.
  AppendLine(out, "[all]");
  if (s.UseKaillera != 0) AppendLine(out, "usekaillera=" + std::to_string(s.UseKaillera));
  // Player 1's keys stand for both: under "[all]" the reader's Assign gives them to both players.
  AppendLine(out, "test=" + KeyFileValue(s.KeyAssignment[0][1]));
  AppendLine(out, "services=" + KeyFileValue(s.KeyAssignment[0][2]));
  AppendLine(out, "");
  AppendPlayerSection(out, s, 0);
  AppendPlayerSection(out, s, 1);
  return out;
}

SaveOutcome SaveControllerSettings(const ControllerSettings& settings, const ConfigLocation& where, int shownPlayer) {
  auto pluginDate = FileModified(where.appPath + emu::kControllerPlugin);
  return SaveConfigText(where, emu::kControllerFile,
                        ControllerSettingsText(settings, where.appPath, pluginDate, shownPlayer));
}

}  // namespace vorn
