// The single-instance guard of the program: a second start ends at once,
// without window and without touching the settings; a guard that cannot be
// taken lets the program start and says why on standard error.
#include "platform/single_instance.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

class InstanceTest : public QObject {
  Q_OBJECT
 private slots:
  void secondInstanceEndsAtOnce() {
    QTemporaryDir dir;
    const QString runtime = dir.path() + "/run";
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    vxt::SingleInstanceGuard first;
    QVERIFY(first.Acquired());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(VXT_BIN_DIR "/vxt-bnf-tool"), {});
    QVERIFY(p.waitForStarted());
    QVERIFY2(p.waitForFinished(10000), "the second instance kept running");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    // It ended before its start-up: no settings written, no per-user folder made.
    QVERIFY(!std::filesystem::exists((dir.path() + "/config/vxt-bnf-tool").toStdString()));
    QVERIFY(!std::filesystem::exists((dir.path() + "/data/Brimwick").toStdString()));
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
};

QTEST_MAIN(InstanceTest)
#include "tst_instance.moc"
