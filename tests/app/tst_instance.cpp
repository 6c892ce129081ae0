// The single-instance guard of the program: a second start ends at once,
// without window and without touching the settings.
#include "platform/single_instance.h"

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
};

QTEST_MAIN(InstanceTest)
#include "tst_instance.moc"
