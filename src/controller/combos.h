#pragma once
// The combos editor: its texts, the "&Add" rule, the line ends of its text
// boxes, and which typed lines may be stored.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "controller/controller_settings.h"

namespace vorn {

inline constexpr int kComboIdCount = 32;  // ids "1" to "32"

// The help box ("Combo Definition"): single line feeds, no final line end.
inline constexpr char kComboHelpTitle[] = "Combo Definition";
const std::string& ComboHelpText();

// "&Add" with no key chosen.
std::string ComboNeedsKeyText(std::string_view id);

// Text boxes end lines with LF; the record and the file with CR LF.
// Any of CR LF, LF or a lone CR becomes CR LF.
std::string CrLfLines(std::string_view textBoxText);
// CR LF becomes LF.
std::string LfLines(std::string_view stored);

struct ComboAddResult {
  std::string text;   // CR LF line ends
  std::size_t caret;  // byte offset in `text`
};

// Assigns combo `id` to `value` in a player's assignments (`text`, CR LF
// line ends). The first "c<id>=" found, without regard to case and by text
// alone ("c1=" is not in "c11="), has its line replaced in place up to its
// line end, the caret just after its "c"; otherwise the line is appended,
// the caret at the end. A last line without a line end counts as ending at
// the end of the text, and an append starts on a line of its own.
ComboAddResult AddComboAssignment(std::string_view text, std::string_view id, std::string_view value);

// Which of the combos' texts a line stands in.
enum class ComboBox { Definitions, Player1, Player2 };

struct RefusedComboLine {
  ComboBox box;
  int lineNumber = 0;  // 0-based, in that text
  std::string line;    // as typed
  std::string reason;
};

// The file has no escaping: a typed line that would read back as something
// else (a section header anywhere; a key, setting or plain list value in a
// player's assignments) changes other settings on the next load. The first
// such line of the texts that `settings` would write; nullopt when all may be
// stored. Texts the writer leaves out are not looked at.
std::optional<RefusedComboLine> FindRefusedComboLine(const ControllerSettings& settings);

// The message that names the refused line and why.
std::string RefusedComboLineText(const RefusedComboLine& refused);

}  // namespace vorn
