#pragma once
// The decisions of the controller dialog: which player its controls show,
// what a click stores, and when "Use Kaillera" and "Use DirectX" are offered.
#include <optional>
#include <string>

#include "common/datetime.h"
#include "common/gamefiles.h"
#include "controller/controller_settings.h"

namespace vorn {

// The dialog's record and the player its controls show.
struct ControllerDialogState {
  ControllerSettings settings;
  // 0 or 1; nullopt ("none") between reading a file and showing player 1,
  // so the drop-downs' default layout is not taken for the file's values.
  std::optional<int> currentPlayer = 0;
};

// Opening: resets and loads the record from the file in use. A file read
// leaves no current player; with none the current player stays as it was, so
// the default layout on show becomes player 1's. True when a file was read.
bool LoadControllerDialog(ControllerDialogState& state, const ConfigLocation& where);

// A key drop-down's selection changed (by anyone): slots 0 to 20 store
// `position` for the current player at once; the combo key drop-down
// (kComboKeyIndex) and "none" store nothing.
void StoreKeySelection(ControllerDialogState& state, int index, int position);

// An auto-fire box of `player` clicked to `on`; unticking one clears "all".
void SetAutoFire(ControllerSettings& settings, int player, int flag, bool on);
// "Auto Fire All" clicked: "all" and the 13 buttons of `player` follow it.
void SetAutoFireAll(ControllerSettings& settings, int player, bool on);
// "Use DirectX" clicked: UseMM is 0 while it is ticked, 1 otherwise.
void SetUseDirectX(ControllerSettings& settings, int player, bool ticked);
bool DirectXTicked(const ControllerSettings& settings, int player);

// Plug-in dates that change what the dialog offers.
inline constexpr LocalDateTime kDirectXPluginDate{2002, 6, 25, 0, 0, 0};

struct ControllerBoxes {
  bool kailleraEnabled = false;  // otherwise disabled and unticked
  bool directXShown = false;     // otherwise hidden and ticked (player 1 on DirectX)
};

// "Use Kaillera" is usable only for a sectioned file with the Kaillera
// client present and a plug-in older than kDirectXPluginDate (or of unknown
// date); "Use DirectX" is shown only for a sectioned file and a plug-in of
// that date or later.
ControllerBoxes ControllerBoxAvailability(bool sectionedFile, bool kailleraClientPresent,
                                          const std::optional<LocalDateTime>& pluginDate);

// The availability for the files in `appPath`, applied to the record: a
// disabled "Use Kaillera" is unticked, a hidden "Use DirectX" puts player 1
// on DirectX.
ControllerBoxes ApplyControllerBoxAvailability(ControllerSettings& settings, const std::string& appPath);

}  // namespace vorn
