#include "launcher/instance_qt.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include "common/platform/platform.h"
#include "common/qtext_qt.h"

namespace vorn {
namespace {

// A request or an answer is one short line; anything longer is not ours.
constexpr qint64 kLineLimit = 4096;

}  // namespace

InstanceServer::InstanceServer(const std::string& lockPath, Handler handler, QObject* parent)
    : QObject(parent),
      server_(new QLocalServer(this)),
      handler_(std::move(handler)),
      name_(Q(platform::InstanceChannelName(lockPath))) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &InstanceServer::OnConnection);
}

bool InstanceServer::Listen() {
  QLocalServer::removeServer(name_);
  return server_->listen(name_);
}

void InstanceServer::OnConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
    OnReadable(socket);  // a request may have arrived with the connection
  }
}

void InstanceServer::OnReadable(QLocalSocket* socket) {
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > kLineLimit) socket->abort();
    return;
  }
  const QByteArray line = socket->readLine(kLineLimit);
  auto request = ParseRequestLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
  const HandOverReply reply = request ? handler_(*request) : HandOverReply{false, "not understood"};
  const std::string text = ReplyLine(reply);
  socket->write(text.data(), static_cast<qint64>(text.size()));
  socket->flush();
  socket->disconnectFromServer();
}

std::optional<HandOverReply> HandOver(const std::string& lockPath, const HandOverRequest& request, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  socket.connectToServer(Q(platform::InstanceChannelName(lockPath)));
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return std::nullopt;
  const HandOverReply silent{false, "it did not answer"};
  const std::string text = RequestLine(request);
  socket.write(text.data(), static_cast<qint64>(text.size()));
  if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return silent;
  while (!socket.canReadLine()) {
    if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return silent;
  }
  const QByteArray line = socket.readLine(kLineLimit);
  return ParseReplyLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size()))).value_or(silent);
}

}  // namespace vorn
