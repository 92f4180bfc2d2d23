#pragma once
// What a second start asks of the launcher that already runs on the same
// store, and the answer, as one line each over the local channel.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct HandOverRequest {
  enum Kind { BringForward, LaunchGame } kind = BringForward;
  int gameNumber = 0;  // for LaunchGame
  friend bool operator==(const HandOverRequest&, const HandOverRequest&) = default;
};
std::string RequestLine(const HandOverRequest& request);  // ends in '\n'
std::optional<HandOverRequest> ParseRequestLine(std::string_view line);

struct HandOverReply {
  bool taken = false;
  std::string detail;  // taken: the game's list text; refused: why
  friend bool operator==(const HandOverReply&, const HandOverReply&) = default;
};
std::string ReplyLine(const HandOverReply& reply);  // ends in '\n'
std::optional<HandOverReply> ParseReplyLine(std::string_view line);

// The list position of the first entry whose game number is `number`.
std::optional<int> FindGameByNumber(const std::vector<std::string>& listTexts, int number);

}  // namespace vorn

namespace vorn {

// What the running window does with a game handed to it: the list position
// to select and press "Play" on, or why it cannot.
struct HandOverLaunch {
  std::optional<int> position;
  HandOverReply reply;
};
// `emulatorProblem` says why the window has no emulator (empty when it has
// one); a window with a dialog open takes no game, as "Play" takes no click;
// nor while a launch from the folder could not start (LaunchRefusalNow).
HandOverLaunch DecideHandOverLaunch(const std::vector<std::string>& listTexts, int number, const std::string& appPath,
                                    const std::string& emulatorProblem, bool dialogOpen);

// The answer once the window's launch of `gameText` has run its start and
// output check: taken only when the emulator started and showed no error;
// otherwise refused with what went wrong (`problem`: the launch's refusal or
// its error output).
HandOverReply HandOverOutcome(const std::string& gameText, bool started, const std::string& problem);

}  // namespace vorn
