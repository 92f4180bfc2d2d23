#include "launcher/instance_qt.h"

#include <QElapsedTimer>
#include <QTimer>
#ifdef _WIN32
#include <QWinEventNotifier>
#else
#include <QSocketNotifier>
#endif

#include "common/platform/local_channel.h"
#include "common/platform/platform.h"

namespace vorn {
namespace {

// A second start writes its line as it connects; one that does not is let
// go after this long. Waiting costs the window nothing: clients are read
// only when bytes have arrived.
constexpr int kServeMs = 500;
// More at once than any person starts; further ones are let go at once.
constexpr std::size_t kMaxClients = 32;
// Games handed over together are started one after the other, each answered
// once its own start is known. One that has waited this long behind the
// others is refused rather than started after its second start gave up
// waiting (kHandOverWaitMs, well above this and one launch's longest start).
constexpr qint64 kMostQueuedMs = 10000;

#ifdef _WIN32
using Notifier = QWinEventNotifier;
Notifier* NotifierOn(std::intptr_t handle, QObject* parent) {
  return new QWinEventNotifier(reinterpret_cast<Qt::HANDLE>(handle), parent);
}
#else
using Notifier = QSocketNotifier;
Notifier* NotifierOn(std::intptr_t handle, QObject* parent) {
  return new QSocketNotifier(static_cast<qintptr>(handle), QSocketNotifier::Read, parent);
}
#endif

}  // namespace

struct InstanceServer::Client {
  std::unique_ptr<platform::ChannelClient> channel;
  std::unique_ptr<Notifier> notifier;
  std::unique_ptr<QTimer> deadline;
  QElapsedTimer accepted;
};

InstanceServer::InstanceServer(const std::string& lockPath, Handler handler, QObject* parent)
    : QObject(parent), name_(platform::InstanceChannelName(lockPath)), handler_(std::move(handler)) {}

InstanceServer::~InstanceServer() { clients_.clear(); }

bool InstanceServer::Listen() {
  channel_ = platform::ListenOnChannel(name_);
  if (!channel_) return false;
  connect(NotifierOn(channel_->WaitHandle(), this), &Notifier::activated, this, &InstanceServer::Accept);
  return true;
}

void InstanceServer::Accept() {
  while (auto channel = channel_->Accept()) {
    if (clients_.size() >= kMaxClients) continue;  // let go as it goes out of scope
    const std::uint64_t id = nextId_++;
    auto client = std::make_unique<Client>();
    client->accepted.start();
    client->notifier.reset(NotifierOn(channel->WaitHandle(), nullptr));
    client->channel = std::move(channel);
    connect(client->notifier.get(), &Notifier::activated, this, [this, id] { Read(id); });
    client->deadline = std::make_unique<QTimer>();
    client->deadline->setSingleShot(true);
    connect(client->deadline.get(), &QTimer::timeout, this, [this, id] { Drop(id); });
    client->deadline->start(kServeMs);
    clients_.emplace(id, std::move(client));
    Read(id);  // its line may be there already
  }
}

void InstanceServer::Read(std::uint64_t id) {
  auto found = clients_.find(id);
  if (found == clients_.end()) return;
  platform::ChannelClient& channel = *found->second->channel;
  switch (channel.ReadSome()) {
    case platform::Gathered::More:
      return;
    case platform::Gathered::Refused:
      break;
    case platform::Gathered::Line: {
      found->second->notifier->setEnabled(false);
      // The answer may wait for a launch's start: the client is not let go meanwhile.
      found->second->deadline->stop();
      auto request = ParseRequestLine(channel.Line());
      HandOverReply answer{false, "not understood"};
      if (request && request->kind == HandOverRequest::LaunchGame && found->second->accepted.elapsed() > kMostQueuedMs)
        answer = {false, "the launcher was busy starting other games; nothing was started"};
      else if (request)
        answer = handler_(*request);
      const std::string reply = ReplyLine(answer);
      // The handler may have run an event loop (a dialog): look the client up again.
      if (auto again = clients_.find(id); again != clients_.end()) again->second->channel->Answer(reply, kServeMs);
      break;
    }
  }
  Drop(id);
}

void InstanceServer::Drop(std::uint64_t id) {
  auto found = clients_.find(id);
  if (found == clients_.end()) return;
  std::unique_ptr<Client> client = std::move(found->second);
  clients_.erase(found);
  client->notifier->setEnabled(false);
  // Called from the notifier's or the timer's own signal: they go once it is over.
  client->notifier.release()->deleteLater();
  client->deadline.release()->deleteLater();
}

std::optional<HandOverReply> HandOver(const std::string& lockPath, const HandOverRequest& request, int timeoutMs) {
  std::string answer;
  switch (platform::AskChannel(platform::InstanceChannelName(lockPath), RequestLine(request), timeoutMs, &answer)) {
    case platform::ChannelAsk::NobodyListens:
    case platform::ChannelAsk::NotThisUser:  // not a launcher of ours: nothing was handed over
      return std::nullopt;
    case platform::ChannelAsk::NoAnswer:
      break;
    case platform::ChannelAsk::Answered:
      if (auto reply = ParseReplyLine(answer)) return reply;
      break;
  }
  return HandOverReply{false, "it did not answer"};
}

}  // namespace vorn
