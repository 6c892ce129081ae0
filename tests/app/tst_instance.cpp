// The single-instance guard of the program: a second start asks the running one to
// come to the front and ends at once, without window and without touching the settings;
// a guard that cannot be taken lets the program start and says why on standard error;
// --help and --version print without a window or a display.
#include "desktop/instance_beacon.h"
#include "platform/single_instance.h"
#include "support/env_guard.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QSignalSpy>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

/// A private runtime folder for the lock and its socket: inside the test's own folder when its file system can
/// hold a local socket (some mounted build folders cannot), else in the system's temporary folders, as a real
/// runtime folder is; empty when none can.
QString SocketCapableFolder(const QTemporaryDir& own) {
  static std::vector<std::unique_ptr<QTemporaryDir>> kept;
  QStringList candidates{own.path() + "/run"};
  for (const QString& base : {QStringLiteral("/dev/shm"), QStringLiteral("/tmp")}) {
    if (!QFileInfo(base).isDir()) continue;
    kept.push_back(std::make_unique<QTemporaryDir>(base + "/vxt-instance-XXXXXX"));
    if (kept.back()->isValid()) candidates << kept.back()->path() + "/run";
  }
  for (const QString& runtime : candidates) {
    if (!QDir().mkpath(runtime)) continue;
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QLocalServer probe;
    probe.setSocketOptions(QLocalServer::UserAccessOption);
    if (probe.listen(runtime + "/" + vxt::kInstanceGuardName + ".socket")) return runtime;  // the program's own name
    qWarning("%s cannot hold a local socket: %s", qPrintable(runtime), qPrintable(probe.errorString()));
  }
  return {};
}

/// Starts the desktop program in p as a second start would: in dir, with its settings and data there, and the
/// runtime folder of the first.
void StartTool(QProcess& p, const QTemporaryDir& dir, const QString& runtime, const QStringList& arguments) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtime);
  env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
  env.insert("XDG_DATA_HOME", dir.path() + "/data");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir.path());
  p.start(QStringLiteral(VXT_BIN_DIR "/vxt-bnf-tool"), arguments);
}

}  // namespace

class InstanceTest : public QObject {
  Q_OBJECT
 private slots:
  void secondInstanceEndsAtOnce() {
    QTemporaryDir dir;
    const QString runtime = SocketCapableFolder(dir);
    if (runtime.isEmpty()) QSKIP("no folder here can hold a local socket");
    const vxt::test::EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.toStdString());
    vxt::SingleInstanceGuard first;
    QVERIFY(first.Acquired());
    vxt::InstanceBeacon beacon(first.lockFile());
    QVERIFY2(beacon.listening(), qPrintable(beacon.errorString()));
    QSignalSpy comeForward(&beacon, &vxt::InstanceBeacon::comeForwardRequested);

    QProcess p;
    StartTool(p, dir, runtime, {});
    QVERIFY(p.waitForStarted());
    // The running program is asked to come forward while the second start waits for it.
    QTRY_COMPARE_WITH_TIMEOUT(comeForward.count(), 1, 10000);
    // It may have ended already while the request was awaited.
    QVERIFY2(p.state() == QProcess::NotRunning || p.waitForFinished(10000), "the second instance kept running");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    // It ended before its start-up: no settings written, no per-user folder made.
    QVERIFY(!std::filesystem::exists((dir.path() + "/config/vxt-bnf-tool").toStdString()));
    QVERIFY(!std::filesystem::exists((dir.path() + "/data/Brimwick").toStdString()));
  }
  void unattendedSecondStartWritesNothingAndSaysWhy() {
    QTemporaryDir dir;
    const QString runtime = SocketCapableFolder(dir);
    if (runtime.isEmpty()) QSKIP("no folder here can hold a local socket");
    const vxt::test::EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.toStdString());
    vxt::SingleInstanceGuard first;
    QVERIFY(first.Acquired());
    vxt::InstanceBeacon beacon(first.lockFile());
    QSignalSpy comeForward(&beacon, &vxt::InstanceBeacon::comeForwardRequested);
    const QString datasheet = QStringLiteral(VXT_SOURCE_DIR "/examples/PIC24FJ128GA010-datasheet.txt");

    QProcess p;
    StartTool(p, dir, runtime, {QStringLiteral("pic24fj128ga010"), datasheet});
    QVERIFY(p.waitForStarted());
    QVERIFY2(p.waitForFinished(20000), "the second instance kept running");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(p.readAllStandardError(),
             QByteArray("vxt-bnf-tool: Another copy of the program is running: nothing was written for 24FJ128GA010. "
                        "Close it, then start again.\n"));
    QCOMPARE(comeForward.count(), 0);  // a script's start leaves the running window where it is
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.bnf")}, QDir::Files), QStringList());
    QVERIFY(!std::filesystem::exists((dir.path() + "/config/vxt-bnf-tool").toStdString()));
  }

  void guardThatCannotBeTakenIsToldAndTheProgramStarts() {
    QTemporaryDir dir;
    // Without a runtime folder the guard lies in the user's cache folder, where a file stands in its way.
    QVERIFY(QDir().mkpath(dir.path() + "/cache"));
    QFile blocker(dir.path() + "/cache/vxt-bnf-tool");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    env.insert("XDG_CACHE_HOME", dir.path() + "/cache");
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.setReadChannel(QProcess::StandardError);
    p.start(QStringLiteral(VXT_BIN_DIR "/vxt-bnf-tool"), {});
    QVERIFY(p.waitForStarted());
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    while (!err.contains('\n') && waited.elapsed() < 20000 && p.state() == QProcess::Running) {
      p.waitForReadyRead(500);
      err += p.readAllStandardError();
    }
    // Still running: the program started all the same.
    QCOMPARE(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished(10000);
    QCOMPARE(err.left(err.indexOf('\n') + 1), QByteArray("vxt-bnf-tool: no single-instance guard: '" + dir.path().toUtf8() +
                             "/cache/vxt-bnf-tool' is not a private folder of this user's\n"));
  }

  void secondStartWithoutARunningWindowStillEnds() {
    // A guard held by a process that does not answer (no socket): the second start gives up and ends.
    QTemporaryDir dir;
    const QString runtime = dir.path() + "/run";
    QVERIFY(QDir().mkpath(runtime));
    const vxt::test::EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.toStdString());
    vxt::SingleInstanceGuard first;
    QVERIFY(first.Acquired());
    QVERIFY(!vxt::InstanceBeacon::AskToComeForward(first.lockFile()));
  }

  void helpAndVersionPrintWithoutADisplay_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("begins");
    QTest::newRow("help") << "--help" << "Usage: vxt-bnf-tool [DEVICE DATASHEET]\n";
    QTest::newRow("short help") << "-h" << "Usage: vxt-bnf-tool [DEVICE DATASHEET]\n";
    QTest::newRow("version") << "--version" << "vxt-bnf-tool 0.1.0.3\n";
  }
  void helpAndVersionPrintWithoutADisplay() {
    QFETCH(QString, argument);
    QFETCH(QString, begins);
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* gone : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(gone);
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VXT_BIN_DIR "/vxt-bnf-tool"), {argument});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(QString::fromUtf8(p.readAllStandardOutput()).startsWith(begins), qPrintable(begins));
    QVERIFY(!std::filesystem::exists((dir.path() + "/config/vxt-bnf-tool").toStdString()));
  }
};

QTEST_MAIN(InstanceTest)
#include "tst_instance.moc"
