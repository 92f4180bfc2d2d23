#include "launcher/instance_qt.h"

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
// go after this long, so the window is never held up by it.
constexpr int kServeMs = 500;

}  // namespace

InstanceServer::InstanceServer(const std::string& lockPath, Handler handler, QObject* parent)
    : QObject(parent), name_(platform::InstanceChannelName(lockPath)), handler_(std::move(handler)) {}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen() {
  channel_ = platform::ListenOnChannel(name_);
  if (!channel_) return false;
#ifdef _WIN32
  auto* notifier = new QWinEventNotifier(reinterpret_cast<Qt::HANDLE>(channel_->WaitHandle()), this);
  connect(notifier, &QWinEventNotifier::activated, this, &InstanceServer::Serve);
#else
  auto* notifier = new QSocketNotifier(static_cast<qintptr>(channel_->WaitHandle()), QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &InstanceServer::Serve);
#endif
  return true;
}

void InstanceServer::Serve() {
  channel_->ServeOne(
      [this](std::string_view line) {
        auto request = ParseRequestLine(line);
        return ReplyLine(request ? handler_(*request) : HandOverReply{false, "not understood"});
      },
      kServeMs);
}

std::optional<HandOverReply> HandOver(const std::string& lockPath, const HandOverRequest& request, int timeoutMs) {
  std::string answer;
  switch (platform::AskChannel(platform::InstanceChannelName(lockPath), RequestLine(request), timeoutMs, &answer)) {
    case platform::ChannelAsk::NobodyListens:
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
