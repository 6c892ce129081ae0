// The settings file at the program's start: one that cannot be read is shown with
// its file and line and left exactly as it is; one without a final line feed is read.
#include "desktop/settings_file.h"
#include "desktop_fixture.h"
#include "platform/reg_file_store.h"

#include <QtTest>

#include <sys/stat.h>

using namespace vxt;
using namespace vxt::test;

namespace {

// Sorted, because a directory iterator gives its entries in no fixed order.
QStringList Listing(const fs::path& dir) {
  QStringList names;
  for (const auto& e : fs::directory_iterator(dir)) names << S(e.path().filename().string());
  names.sort();
  return names;
}

}  // namespace

// Every test builds its own registry.reg below the world's root, so no real settings file is
// touched.
class SettingsFileTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { world = std::make_unique<DesktopWorld>(); }
  void cleanup() { world.reset(); }

  void unreadableSettingsFileIsShownAndKept_data() {
    QTest::addColumn<QByteArray>("bytes");  // the file's bytes, or "folder" or "fifo" in place of the file
    QTest::addColumn<QString>("reason");   // the error after the file name
    QTest::newRow("not UTF-8") << QByteArray("Windows Registry Editor Version 5.00\r\n\xff\xfe\xfd\r\n")
                               << ":2: the text is not UTF-8";
    QTest::newRow("truncated in a value")
        << QByteArray("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF "
                      "Tool]\r\n\"Top16\"=dword:00000064\r\n\"BNFLocation16\"=\"/home/me/bn")
        << ":5: the value's text has no closing double quote";
    QTest::newRow("a folder") << QByteArray("folder") << ": cannot be read: it is a folder";
    QTest::newRow("a named pipe") << QByteArray("fifo") << ": cannot be read: it is not a regular file";
  }
  void unreadableSettingsFileIsShownAndKept() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const fs::path file = world->root / "settings" / "registry.reg";
    fs::create_directories(file.parent_path());
    // The folder gets an entry of its own, so that a later look can tell it was not emptied or
    // made anew. Opening a pipe for reading would normally wait for a writer, so its kind has to
    // be found out before any read.
    if (bytes == "folder")
      fs::create_directories(file / "inside");
    else if (bytes == "fifo")
      QCOMPARE(::mkfifo(file.c_str(), 0600), 0);
    else
      WriteFile(file, bytes.toStdString());
    // The store is made by the lambda inside the call, so a failure to read the file arises there
    // and comes back as a null store and one message.
    std::unique_ptr<SettingsStore> store =
        OpenSettingsStore(world->dialogs, [&] { return std::make_unique<RegFileSettingsStore>(file); });
    QVERIFY(!store);
    QCOMPARE(world->dialogs.Messages(),
             std::vector<std::string>{"The settings file cannot be read:\r\n" + file.string() + reason.toStdString() +
                                      "\r\nThe file was left unchanged. Correct it, or move it away, and start the "
                                      "program again."});
    QCOMPARE(world->dialogs.shown.back().kind, MsgKind::Error);
    // A pipe is checked by its kind alone, since reading it here would wait as well.
    if (bytes == "folder")
      QVERIFY(fs::is_directory(file / "inside"));
    else if (bytes == "fifo")
      QVERIFY(fs::is_fifo(file));
    else
      QCOMPARE(ReadFile(file), bytes.toStdString());
    // Nothing may lie beside the file afterwards, such as a copy or a temporary file.
    QCOMPARE(Listing(file.parent_path()), QStringList{"registry.reg"});
  }

  void settingsFileWithoutFinalLineFeedIsRead() {
    const fs::path file = world->root / "settings" / "registry.reg";
    fs::create_directories(file.parent_path());
    // Unlike the truncated row above, the last value has its closing quote; only the line end
    // after it is absent.
    WriteFile(file, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF "
                    "Tool]\r\n\"Top16\"=dword:00000064\r\n\"BNFLocation16\"=\"/home/me/bnf\"");
    std::unique_ptr<SettingsStore> store =
        OpenSettingsStore(world->dialogs, [&] { return std::make_unique<RegFileSettingsStore>(file); });
    QVERIFY(store);
    QCOMPARE(world->dialogs.Messages().size(), size_t{0});
    // An absent value turns into an empty text and fails the comparison, so this proves that the
    // unfinished last line was read.
    QCOMPARE(S(ToUtf8(store->ReadString(kToolKey, u"BNFLocation16").value_or(u""))), QString("/home/me/bnf"));
  }

 private:
  std::unique_ptr<DesktopWorld> world;
};

QTEST_MAIN(SettingsFileTest)
#include "tst_settings_file.moc"
