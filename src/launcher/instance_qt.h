#pragma once
// One launcher per store. The first start holds the lock and listens on a
// local channel beside it; a later start hands its request to that launcher
// (bring its window forward, or launch a game) and ends.
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "launcher/handover.h"

namespace vorn {
namespace platform {
class ChannelServer;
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
  void Serve();

  std::string name_;
  Handler handler_;
  std::unique_ptr<platform::ChannelServer> channel_;
};

// The second start's side: the answer of the launcher running on the store
// of `lockPath` (a refusal when it gives none within `timeoutMs`), or
// nullopt when no launcher listens there.
std::optional<HandOverReply> HandOver(const std::string& lockPath, const HandOverRequest& request, int timeoutMs);

}  // namespace vorn
