// How a second start of the desktop program reaches the running one: the running
// program listens on a local socket beside its single-instance lock file, and a
// second start connects to it to ask it to come to the front before it leaves.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <string>

namespace vxt {

/// The running program's end of the socket.
class InstanceBeacon : public QObject {
  Q_OBJECT
 public:
  /// Listens on the socket of the lock file that this process holds (a socket left by a crashed run is replaced).
  explicit InstanceBeacon(const std::string& lockFile, QObject* parent = nullptr);

  /// True when the socket could be opened.
  bool listening() const { return server_.isListening(); }

  /// Why the socket could not be opened (empty while listening).
  QString errorString() const { return listening() ? QString() : server_.errorString(); }

  /// A second start: asks the program that holds the lock file to come to the front; false when it could not be
  /// reached within a second.
  static bool AskToComeForward(const std::string& lockFile);

  /// The socket of a lock file: the lock file's path with ".socket" for its ".lock".
  static QString SocketName(const std::string& lockFile);

 signals:
  /// A second start asked to come to the front.
  void comeForwardRequested();

 private:
  QLocalServer server_;
};

}  // namespace vxt
