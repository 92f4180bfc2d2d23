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
};

// Listens on `name` (see InstanceChannelName). Only the holder of the
// instance lock calls it, so a channel left by a process that died is stale
// and is removed first. nullptr when it cannot listen.
std::unique_ptr<ChannelServer> ListenOnChannel(const std::string& name);

enum class ChannelAsk {
  Answered,       // `answer` holds the reply line, with its '\n'
  NobodyListens,  // no server on `name`
  NoAnswer,       // a server took the line but gave no whole line in time
};
ChannelAsk AskChannel(const std::string& name, std::string_view line, int timeoutMs, std::string* answer);

}  // namespace vorn::platform
