#pragma once
// A local channel between processes of one user: one line asked, one line
// answered. A Unix socket only its owner may use on Linux, a named pipe only
// the user may open on Windows. No network library is loaded for it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vorn::platform {

// A request or an answer is one short line; anything longer is not ours.
constexpr std::size_t kChannelLineLimit = 4096;

// How far the bytes read from a client have come.
enum class Gathered {
  More,     // no '\n' yet, and room for more
  Line,     // cut after its first '\n'
  Refused,  // longer than any line of ours, or the client went or failed
};

// A client taken from the channel and read as its bytes arrive, so that one
// that is slow or silent holds up neither the others nor the thread serving.
class ChannelClient {
 public:
  virtual ~ChannelClient() = default;
  // What an event loop waits on until more may be read: the socket (Linux).
  virtual std::intptr_t WaitHandle() const = 0;
  // Reads what has arrived, never waiting.
  virtual Gathered ReadSome() = 0;
  // The line, with its '\n', once ReadSome said Line.
  virtual const std::string& Line() const = 0;
  // Sends the answer, waiting up to `timeoutMs` for the client to take it.
  virtual bool Answer(std::string_view reply, int timeoutMs) = 0;
};

class ChannelServer {
 public:
  virtual ~ChannelServer() = default;
  // What an event loop waits on while a client waits to be served: a socket
  // that turns readable (Linux) or an event that is signalled (Windows).
  virtual std::intptr_t WaitHandle() const = 0;
  // Whether a client waits, waiting up to `timeoutMs` for one.
  virtual bool WaitForClient(int timeoutMs) = 0;
  // Takes a waiting client, reads its line (up to and with its '\n', within
  // `timeoutMs`) and sends back `answer(line)`. False when no client waited,
  // or it was not this user, or it sent no whole line in time; the client is
  // let go either way and the channel stays open for the next.
  virtual bool ServeOne(const std::function<std::string(std::string_view)>& answer, int timeoutMs) = 0;
  // Takes the next waiting client of this user without reading from it;
  // clients of other users are let go. nullptr when none waits.
  virtual std::unique_ptr<ChannelClient> Accept() = 0;
};

// Listens on `name` (see InstanceChannelName). Only the holder of the
// instance lock calls it, so a channel left by a process that died is stale
// and is removed first. nullptr when it cannot listen.
std::unique_ptr<ChannelServer> ListenOnChannel(const std::string& name);

enum class ChannelAsk {
  Answered,       // `answer` holds the reply line, with its '\n'
  NobodyListens,  // no server on `name`
  NoAnswer,       // a server took the line but gave no whole line in time
  NotThisUser,    // the server runs as another user: nothing was sent to it
};
ChannelAsk AskChannel(const std::string& name, std::string_view line, int timeoutMs, std::string* answer);

}  // namespace vorn::platform
