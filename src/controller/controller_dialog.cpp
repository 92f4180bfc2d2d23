/*
 * Turns clicks in the controller dialog into changes of the settings record. Player and slot
 * numbers are checked before they index the record, and a call with one out of range changes
 * nothing. Availability is worked out from plain values first and then applied to the record in a
 * separate step, so the rule itself touches no files.
 */
#include "controller/controller_dialog.h"

#include <cstdint>

#include "common/emulator.h"
#include "common/files.h"

namespace vorn {
namespace {

bool IsPlayer(int player) { return player == 0 || player == 1; }

}  // namespace

bool LoadControllerDialog(ControllerDialogState& state, const ConfigLocation& where) {
  const bool read = LoadControllerSettings(state.settings, where);
  if (read) state.currentPlayer.reset();
  return read;
}

void StoreKeySelection(ControllerDialogState& state, int index, int position) {
  if (!state.currentPlayer || index < 0 || index >= kSlotCount) return;
  state.settings.KeyAssignment[*state.currentPlayer][index] = static_cast<std::int16_t>(position);
}

void SetAutoFire(ControllerSettings& settings, int player, int flag, bool on) {
  // The "all" flag is refused here too; it is set through SetAutoFireAll. Ticking the last single
  // button therefore does not tick "all".
  if (!IsPlayer(player) || flag < 0 || flag >= kAutoFireAllFlag) return;
  auto& flags = settings.AutoFire[player];
  flags[flag] = on ? 1 : 0;
  if (!on) flags[kAutoFireAllFlag] = 0;
}

void SetAutoFireAll(ControllerSettings& settings, int player, bool on) {
  // The fill covers the "all" flag as well, as it lies in the same array.
  if (IsPlayer(player)) settings.AutoFire[player].fill(on ? 1 : 0);
}

void SetUseDirectX(ControllerSettings& settings, int player, bool ticked) {
  if (IsPlayer(player)) settings.UseMM[player] = ticked ? 0 : 1;
}

bool DirectXTicked(const ControllerSettings& settings, int player) {
  return IsPlayer(player) && settings.UseMM[player] == 0;
}

ControllerBoxes ControllerBoxAvailability(bool sectionedFile, bool kailleraClientPresent,
                                          const std::optional<LocalDateTime>& pluginDate) {
  ControllerBoxes boxes;
  if (!sectionedFile) return boxes;
  // Plug-ins from this date on speak DirectX and no longer Kaillera.
  const bool newPlugin = pluginDate && *pluginDate >= kDirectXPluginDate;
  boxes.directXShown = newPlugin;
  boxes.kailleraEnabled = kailleraClientPresent && !newPlugin;
  return boxes;
}

ControllerBoxes ApplyControllerBoxAvailability(ControllerSettings& settings, const std::string& appPath) {
  const ControllerBoxes boxes =
      ControllerBoxAvailability(settings.SectionedFile, FileExists(appPath + emu::kKailleraClient),
                                FileModified(appPath + emu::kControllerPlugin));
  if (!boxes.kailleraEnabled) settings.UseKaillera = 0;
  // Player 2's value is left as it was.
  if (!boxes.directXShown) settings.UseMM[0] = 0;
  return boxes;
}

}  // namespace vorn
