#include "launcher/handover.h"

#include "launcher/catalogue.h"
#include "launcher/launch.h"
#include "launcher/startup.h"

namespace vorn {
namespace {

constexpr std::string_view kBringForward = "forward";
constexpr std::string_view kLaunch = "launch ";
constexpr std::string_view kTaken = "taken ";
constexpr std::string_view kRefused = "refused ";

// One line: what stands before the first line end, which must be there.
std::optional<std::string_view> Line(std::string_view text) {
  const auto end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  return text.substr(0, end);
}

// What a terminal shows as text: control characters (the ESC and CSI of
// escape sequences included, C1 ones in their UTF-8 form too) are left out, so an
// answer can neither move the cursor nor retitle the terminal.
std::string Printable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) continue;
    if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      ++i;
      continue;
    }
    out += static_cast<char>(c);
  }
  return out;
}

// An answer fits the channel's line, however long the emulator's error output.
constexpr std::size_t kMostDetail = 1024;

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  if (text.size() > kMostDetail) {
    std::size_t cut = kMostDetail;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;  // not inside a UTF-8 character
    text.resize(cut);
    text += "...";
  }
  return text;
}

}  // namespace

std::string RequestLine(const HandOverRequest& request) {
  if (request.kind == HandOverRequest::LaunchGame) return std::string(kLaunch) + std::to_string(request.gameNumber) + '\n';
  return std::string(kBringForward) + '\n';
}

std::optional<HandOverRequest> ParseRequestLine(std::string_view text) {
  auto line = Line(text);
  if (!line) return std::nullopt;
  if (*line == kBringForward) return HandOverRequest{};
  if (!line->starts_with(kLaunch)) return std::nullopt;
  auto number = ParseGameNumber(std::string(line->substr(kLaunch.size())));
  if (!number) return std::nullopt;
  return HandOverRequest{HandOverRequest::LaunchGame, *number};
}

std::string ReplyLine(const HandOverReply& reply) {
  return std::string(reply.taken ? kTaken : kRefused) + OneLine(reply.detail) + '\n';
}

std::optional<HandOverReply> ParseReplyLine(std::string_view text) {
  auto line = Line(text);
  if (!line) return std::nullopt;
  if (line->starts_with(kTaken)) return HandOverReply{true, Printable(line->substr(kTaken.size()))};
  if (line->starts_with(kRefused)) return HandOverReply{false, Printable(line->substr(kRefused.size()))};
  return std::nullopt;
}

std::optional<int> FindGameByNumber(const std::vector<std::string>& listTexts, int number) {
  for (std::size_t i = 0; i < listTexts.size(); ++i)
    if (GameNumber(listTexts[i]) == number) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace vorn

namespace vorn {

HandOverLaunch DecideHandOverLaunch(const std::vector<std::string>& listTexts, int number, const std::string& appPath,
                                    const std::string& emulatorProblem, bool dialogOpen) {
  if (dialogOpen) return {std::nullopt, {false, "the launcher has a dialog open"}};
  if (!emulatorProblem.empty()) return {std::nullopt, {false, emulatorProblem}};
  auto position = FindGameByNumber(listTexts, number);
  if (!position) return {std::nullopt, {false, "Game " + std::to_string(number) + " is not in the game list of " + appPath}};
  // A launch that would give up is refused now, with its own reason, rather
  // than taken and then given up on after the answer has gone.
  if (std::string refusal = LaunchRefusalNow(appPath); !refusal.empty()) return {std::nullopt, {false, refusal}};
  return {position, {true, listTexts[static_cast<std::size_t>(*position)]}};
}

HandOverReply HandOverOutcome(const std::string& gameText, bool started, const std::string& problem) {
  if (started && problem.empty()) return {true, gameText};
  if (!problem.empty()) {
    std::string why = problem;
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' ')) why.pop_back();
    return {false, why};
  }
  return {false, "the emulator could not be started"};
}

}  // namespace vorn
