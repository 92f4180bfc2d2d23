#pragma once
// One launcher per store. The first start holds the lock and listens on a
// local channel; a later start hands its request to that launcher (bring its
// window forward, or launch a game) and ends.
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "launcher/handover.h"

namespace vorn {
namespace platform {
class ChannelServer;
class ChannelClient;
}

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<HandOverReply(const HandOverRequest&)>;
  InstanceServer(const std::string& lockPath, Handler handler, QObject* parent = nullptr);
  ~InstanceServer() override;
  // Only while holding the lock: a channel left by a launcher that died is
  // then known to be stale and is removed first.
  bool Listen();

 private:
  struct Client;
  void Accept();
  void Read(std::uint64_t id);
  void Drop(std::uint64_t id);

  std::string name_;
  Handler handler_;
  std::unique_ptr<platform::ChannelServer> channel_;
  // Each client is read as its bytes arrive; declared after the channel, so
  // they go first.
  std::map<std::uint64_t, std::unique_ptr<Client>> clients_;
  std::uint64_t nextId_ = 0;
};

// The second start's side: the answer of the launcher running on the store
// of `lockPath` (a refusal when it gives none within `timeoutMs`), or
// nullopt when no launcher of this user listens there.
std::optional<HandOverReply> HandOver(const std::string& lockPath, const HandOverRequest& request, int timeoutMs);

}  // namespace vorn
