/*
 * Derives a socket name from the lock file's path, so both starts arrive at the same one, and
 * passes a single line from the second start to the first. The listener emits its signal when a
 * newline arrives and does not compare the words before it.
 */
#include "desktop/instance_beacon.h"

#include <QLocalSocket>

namespace vxt {

namespace {

constexpr int kWaitMs = 1000;
constexpr char kComeForward[] = "come forward\n";

}  // namespace

QString InstanceBeacon::SocketName(const std::string& lockFile) {
  QString name = QString::fromStdString(lockFile);
  // "a.lock" becomes "a.socket"; a name without that ending only gains ".socket".
  if (name.endsWith(QStringLiteral(".lock"))) name.chop(5);
  return name + QStringLiteral(".socket");
}

InstanceBeacon::InstanceBeacon(const std::string& lockFile, QObject* parent) : QObject(parent) {
  const QString name = SocketName(lockFile);
  QLocalServer::removeServer(name);  // only the holder of the lock gets here
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.listen(name);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->readAll().contains('\n')) emit comeForwardRequested();
      });
    }
  });
}

bool InstanceBeacon::AskToComeForward(const std::string& lockFile) {
  QLocalSocket socket;
  socket.connectToServer(SocketName(lockFile));
  // The blocking waits need no running event loop, and main starts none for a second start.
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(kComeForward);
  const bool sent = socket.waitForBytesWritten(kWaitMs);
  socket.disconnectFromServer();
  return sent;
}

}  // namespace vxt
