/*
 * Edits and checks the combos' texts before they are stored. CrLfLines and LfLines convert between
 * the line ends of the text boxes and those of the record, and AddComboAssignment works on the
 * record's form. FindRefusedComboLine then goes through the texts line by line and stops at the
 * first that would read back as something else, which RefusedComboLineText puts into a message.
 */
#include "controller/combos.h"

#include <array>

#include "common/convert.h"
#include "common/textfile.h"

namespace vorn {
namespace {

constexpr std::string_view kCrLf = "\r\n";

const char* BoxCaption(ComboBox box) {
  switch (box) {
    case ComboBox::Definitions: return "Defined Combos";
    case ComboBox::Player1: return "Player 1: Combos";
    case ComboBox::Player2: return "Player 2: Combos";
  }
  return "";
}

// Why a line of `box` cannot be stored; empty when it can.
std::string RefusalReason(ComboBox box, const std::string& line) {
  // Inside "[combos]" every line is taken as typed up to the next one holding "[".
  if (box == ComboBox::Definitions) {
    return line.find('[') == std::string::npos ? std::string()
                                                 : "a line holding \"[\" would be read back as a section header";
  }
  const ControllerLine read = ClassifyControllerLine(line);
  using K = ControllerLineKind;
  switch (read.kind) {
    case K::Header:
      return "a line holding \"[\" would be read back as a section header";
    case K::Value:
      return "a line without \"=\" would be read back as a key of the plain list";
    case K::SlotKey:
    case K::Kaillera:
    case K::UseMM:
    case K::AutoFire:
      return "it would be read back as the setting \"" + read.key + "\"";
    default:
      return {};  // comments, empty lines, combo assignments, keys nobody reads
  }
}

}  // namespace

const std::string& ComboHelpText() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::string text =
      "You can define up to 32 combos\n"
      "combos are available for every player\n"
      "Syntax is :\n"
      " d   down\n"
      " u   up\n"
      " r   right\n"
      " l   left\n"
      " s   start\n"
      " b1  button 1\n"
      " ....\n"
      " bn  button n\n"
      " , is the separator for each frame\n"
      "\n"
      "see below for examples:\n"
      ";hadoken from left\n"
      "1=d,,dr,,rb3\n"
      ";hadoken from right\n"
      "2=d,,dl,,lb3";
  return text;
}

std::string ComboNeedsKeyText(std::string_view id) {
  return "Please assign a key to the combo " + std::string(id);
}

std::string CrLfLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // Skips the LF of a pair, so that CR LF counts as one line end: "a\r\nb\rc" becomes
      // "a\r\nb\r\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += kCrLf;
    } else if (c == '\n') {
      out += kCrLf;
    } else {
      out += c;
    }
  }
  return out;
}

std::string LfLines(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // Only the CR is dropped; the LF after it is copied on the next round. A CR without an LF
    // stays in the text.
    if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') continue;
    out += stored[i];
  }
  return out;
}

ComboAddResult AddComboAssignment(std::string_view text, std::string_view id, std::string_view value) {
  std::string needle = "c";  // appended, not "c" + ...: GCC 12's -Wrestrict false alarm at -O3
  needle += id;
  needle += '=';
  const std::string assignment = needle + std::string(value);
  // The offset is found in a lowered copy but used on `text` itself, so ToLower must leave every
  // byte at its place.
  const std::size_t at = ToLower(text).find(ToLower(needle));
  if (at != std::string::npos) {
    // Only CR LF ends the line here. With bare LFs in `text`, the lines after the match would be
    // replaced along with it.
    std::size_t end = text.find(kCrLf, at);
    if (end == std::string_view::npos) end = text.size();
    // With "c1=5\r\nc2=7\r\n", id "2" and value "9", the match is at 6 and its line ends at 10;
    // the result is "c1=5\r\nc2=9\r\n" with the caret at 7.
    std::string out(text.substr(0, at));
    out += assignment;
    out += text.substr(end);
    return {std::move(out), at + 1};
  }
  std::string out(text);
  // Glued to an unfinished last line, the assignment would spoil both.
  if (!out.empty() && !EndsWith(out, kCrLf)) out += kCrLf;
  out += assignment;
  out += kCrLf;
  // Taken before the move below: a braced list is evaluated from left to right, so out.size()
  // written there would be read from a moved-from string.
  const std::size_t caret = out.size();
  return {std::move(out), caret};
}

std::optional<RefusedComboLine> FindRefusedComboLine(const ControllerSettings& s) {
  // The plain list form writes no combos, and without definitions the
  // players' assignments are left out.
  if (!s.SectionedFile || !CombosDefined(s)) return std::nullopt;
  // The order decides which line is reported when several are refused: definitions first, then
  // player 1, then player 2.
  const std::array<std::pair<ComboBox, const std::string*>, 3> texts = {{
      {ComboBox::Definitions, &s.CombosText},
      {ComboBox::Player1, &s.ComboAssignments[0]},
      {ComboBox::Player2, &s.ComboAssignments[1]},
  }};
  for (const auto& [box, text] : texts) {
    const std::vector<std::string> lines = SplitLines(*text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      std::string reason = RefusalReason(box, lines[n]);
      if (!reason.empty()) return RefusedComboLine{box, static_cast<int>(n), lines[n], std::move(reason)};
    }
  }
  return std::nullopt;
}

std::string RefusedComboLineText(const RefusedComboLine& refused) {
  return "The line \"" + refused.line + "\" in \"" + BoxCaption(refused.box) + "\" cannot be stored: " +
         refused.reason + ". Nothing was saved; change or remove the line.";
}

}  // namespace vorn
