// The desktop program: one instance per user; it creates its three windows, shows
// the main window (whose first showing performs an unattended run when exactly two
// arguments are given) and runs until the main window is closed or the program is
// asked to end.
#include "desktop/desktop.h"
#include "desktop/qt_dialogs.h"
#include "desktop/qt_text.h"
#include "desktop/screenshot_tour.h"
#include "desktop/settings_file.h"
#include "platform/files.h"
#include "platform/single_instance.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
  vxt::SingleInstanceGuard guard;
  if (guard.state() == vxt::SingleInstanceGuard::State::HeldElsewhere) return 0;  // another copy runs: leave silently
  if (guard.state() == vxt::SingleInstanceGuard::State::Unavailable)
    std::fprintf(stderr, "vxt-bnf-tool: no single-instance guard: %s\n", guard.error().c_str());

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vxt-bnf-tool"));

  vxt::QtDialogs dialogs;
  // A settings file that cannot be read is never overwritten: the user is told and the program ends.
  std::unique_ptr<vxt::SettingsStore> store = vxt::OpenSettingsStore(dialogs);
  if (!store) return 1;

  vxt::PresenterServices services{*store, dialogs};
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) services.arguments.push_back(vxt::FromQ(arguments[i]));
  services.programFolder = vxt::ProgramFolder();

  vxt::Desktop desktop(std::move(services));
  vxt::MainWindow& main = desktop.main();
  dialogs.SetOwner(&main);
  QObject::connect(&main, &vxt::MainWindow::quitRequested, &app, [] { QCoreApplication::exit(0); },
                   Qt::QueuedConnection);
  if (desktop.presenter().terminateRequested()) return 0;  // the settings key could not be made

  main.show();
  if (desktop.presenter().terminateRequested()) return 0;  // an unattended run has ended; nothing is saved
  // Documentation pictures: VXT_SCREENSHOT_DIR names the folder, VXT_SCREENSHOT_DEVICE "family/device".
  if (const QString dir = qEnvironmentVariable("VXT_SCREENSHOT_DIR"); !dir.isEmpty()) {
    const QString choice = qEnvironmentVariable("VXT_SCREENSHOT_DEVICE", QStringLiteral("24F/"));
    vxt::StartScreenshotTour(desktop, dir, choice.section(QLatin1Char('/'), 0, 0), choice.section(QLatin1Char('/'), 1));
  }
  const int status = QApplication::exec();
  guard.Release();
  return status;
}
