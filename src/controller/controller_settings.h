#pragma once
// The record the controller dialog edits, and controller.cfg read into it
// and written from it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.h"
#include "common/gamefiles.h"
#include "controller/key_tables.h"

namespace vorn {

// A default-constructed record is the reader's reset state: every slot on the
// second "null", no auto-fire, DirectX for both players, nothing else set.
struct ControllerSettings {
  using Slots = std::array<std::int16_t, kSlotCount>;
  using Flags = std::array<std::uint8_t, kAutoFireFlags>;

  // [player][slot]: a position in ControllerKeyList.
  std::array<Slots, 2> KeyAssignment = [] {
    Slots s;
    s.fill(kLastKeyPosition);
    return std::array<Slots, 2>{s, s};
  }();
  std::array<Flags, 2> AutoFire{};     // [player][flag], 0 or 1; flag 13 is "all"
  std::array<std::int16_t, 2> UseMM{};  // 0: DirectX; anything read stays as read
  int UseKaillera = 0;                  // check-box state, 0 or 1
  std::string CombosText;               // lines ended by CR LF
  std::array<std::string, 2> ComboAssignments;  // per player, "c<id>=<value>" lines ended by CR LF
  bool SectionedFile = false;                   // a line holding "=" was read

  bool operator==(const ControllerSettings&) const = default;
};

// True when the combo definitions hold more than blanks and line ends. Only
// then are the "[combos]" section and the players' assignments written:
// blank definitions do not survive a read (its lines come back trimmed, the
// empty ones at the end dropped), so one save would keep the assignments and
// the next drop them.
bool CombosDefined(const ControllerSettings& settings);

// What the reader makes of one line of the file, outside "[combos]".
enum class ControllerLineKind {
  Comment,          // begins with ";"
  Header,           // holds "[" anywhere
  Empty,
  Value,            // plain list form: the next slot's key
  SlotKey,          // "coin", ..., "btn13": a slot's key
  Kaillera,         // "usekaillera"
  UseMM,            // "usemm"
  AutoFire,         // "autofire"
  ComboAssignment,  // "c" and a digit: appended to the section's combo assignments
  UnknownKey,       // a key line that changes nothing
};

struct ControllerLine {
  ControllerLineKind kind = ControllerLineKind::Empty;
  std::string text;   // lowered and stripped
  std::string key;    // key lines: before the first "=", stripped
  std::string value;  // key lines: after it, stripped
  int slot = -1;      // SlotKey: 0 to 20
};

// The one classification the reader applies to every line it meets outside
// "[combos]"; `fileLine` as it stands in the file.
ControllerLine ClassifyControllerLine(std::string_view fileLine);

// Back to the reset state.
void ResetControllerSettings(ControllerSettings& settings);

// Applies the file's lines to `settings` as they stand (no reset first):
// sections, key lines, plain list values, "[combos]". Never fails; lines it
// does not recognise change nothing.
void ReadControllerLines(const std::vector<std::string>& lines, ControllerSettings& settings);

// Resets `settings`, then reads the file in use (the game's own copy when the
// switch is on and it exists, else the global file). False when no file was
// read: missing, empty or unreadable.
bool LoadControllerSettings(ControllerSettings& settings, const ConfigLocation& where);

// The plug-in date from which the "[General]" block is written.
inline constexpr LocalDateTime kGeneralBlockPluginDate{2002, 12, 12, 0, 0, 0};

// The whole text of controller.cfg, CR LF line ends, stamped with
// CurrentClock(). `pluginDate` is the modification time of controller.vrn
// (nullopt when unreadable). The plain list form (SectionedFile false) holds
// the 21 values of `shownPlayer` (0 or 1).
std::string ControllerSettingsText(const ControllerSettings& settings, const std::string& appPath,
                                   const std::optional<LocalDateTime>& pluginDate, int shownPlayer);

// Writes the global controller.cfg and, when the switch is on and that worked,
// copies it to the game's own name.
SaveOutcome SaveControllerSettings(const ControllerSettings& settings, const ConfigLocation& where,
                                   int shownPlayer);

}  // namespace vorn
