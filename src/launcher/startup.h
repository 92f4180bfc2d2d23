#pragma once
// The main window's start-up and shut-down decisions, kept out of the form.
#include <cstdint>
#include <optional>
#include <string>

#include "common/detection.h"
#include "common/preferences.h"
#include "common/settings_store.h"

namespace vorn {

// "VoRn 1.1 ..." / "VoRn 1.02 ..." / "Vorn 2002 0.9-beta ...": the first credit label.
std::string EmulatorCredit(const std::string& vornVer);

// The list position start-up selects for a stored "LastUsedGame": the stored
// position when the list has it, else the first entry; -1 for an empty list.
int StartupSelection(std::int32_t lastUsedGame, int count);

// "StartTrainer" read as a number equals 1 (and the entry is shown).
bool TrainerAutoStart(const SettingsStore& store, bool trainerVisible);

struct ShutdownState {
  int selectedPosition = -1;
  bool close = false;
  bool gameSetting = false;
  bool log = false;
  std::string vornVer;
  Renderer renderer = Renderer::D3D;
};
// The six writes of shut-down, in order; a failing write does not stop the rest.
void WriteShutdown(SettingsStore& store, const ShutdownState& state);

std::string MissingFileMessage(const std::string& path);       // "<path> does not exist."
std::string MissingOutputMessage(const std::string& path);     // "File '<path>' does not exist."
std::string AboutText(const std::string& emulatorCredit);      // four lines, CR LF between

}  // namespace vorn
