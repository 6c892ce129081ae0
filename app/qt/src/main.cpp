// The desktop program: one instance per user; it creates its three windows, shows
// the main window (whose first showing performs an unattended run when exactly two
// arguments are given) and runs until the main window is closed or the program is
// asked to end. A second start brings the running window to the front and leaves;
// an unattended second start writes nothing and ends with a non-zero status.
#include "common/version.h"
#include "desktop/desktop.h"
#include "desktop/instance_beacon.h"
#include "desktop/qt_dialogs.h"
#include "desktop/qt_text.h"
#include "desktop/screenshot_tour.h"
#include "desktop/settings_file.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "presenter/second_start.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage: vxt-bnf-tool [DEVICE DATASHEET]\n"
    "The desktop program that writes the BitName file P<DEVICE>.bnf of a 16-bit device from its include file\n"
    "and its datasheet, the PDF or its text.\n"
    "\n"
    "Without arguments it opens its window. With DEVICE and DATASHEET it writes the file without asking for the\n"
    "datasheet, then ends: exit status 0 when the file was written, 1 otherwise.\n"
    "\n"
    "  --help      print this help and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "The command line vxt-bnf does the same without a window.\n";

/// Prints text; the exit status of the program (1 when it cannot be printed).
int Print(const char* text) { return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1; }

}  // namespace

int main(int argc, char* argv[]) {
  // --help and --version alone print and exit, without a window or a display.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return Print(kUsage);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return Print("vxt-bnf-tool " VXT_VERSION "\n");

  vxt::SingleInstanceGuard guard;
  if (guard.state() == vxt::SingleInstanceGuard::State::HeldElsewhere) {
    // Another copy runs: this one leaves without a window. A start without the unattended arguments asks it to
    // come to the front; an unattended one writes nothing and says so to its caller.
    QCoreApplication app(argc, argv);
    std::vector<vxt::u16> arguments;
    const QStringList given = QCoreApplication::arguments();
    for (qsizetype i = 1; i < given.size(); ++i) arguments.push_back(vxt::FromQ(given[i]));
    const vxt::SecondStartAnswer answer = vxt::AnswerSecondStart(arguments);
    if (answer.bringForward) vxt::InstanceBeacon::AskToComeForward(guard.lockFile());
    if (!answer.message.empty())
      std::fprintf(stderr, "vxt-bnf-tool: %s\n", vxt::Q(answer.message).toLocal8Bit().constData());
    return answer.exitStatus;
  }
  if (guard.state() == vxt::SingleInstanceGuard::State::Unavailable)
    std::fprintf(stderr, "vxt-bnf-tool: no single-instance guard: %s\n", guard.error().c_str());

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vxt-bnf-tool"));
  QApplication::setDesktopFileName(QStringLiteral("com.brimwick.VxtBnfTool"));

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
  vxt::MainPresenter& presenter = desktop.presenter();
  QObject::connect(&main, &vxt::MainWindow::quitRequested, &app,
                   [&presenter] { QCoreApplication::exit(presenter.exitStatus()); }, Qt::QueuedConnection);
  std::unique_ptr<vxt::InstanceBeacon> beacon;
  if (guard.Acquired()) {
    beacon = std::make_unique<vxt::InstanceBeacon>(guard.lockFile());
    if (!beacon->listening())
      std::fprintf(stderr, "vxt-bnf-tool: a second start cannot bring this window to the front: %s\n",
                   beacon->errorString().toLocal8Bit().constData());
    QObject::connect(beacon.get(), &vxt::InstanceBeacon::comeForwardRequested, &main,
                     [&presenter] { presenter.AnotherStartRequested(); });
  }
  if (presenter.terminateRequested()) return 0;  // the settings key could not be made

  main.show();
  if (presenter.terminateRequested()) return presenter.exitStatus();  // an unattended run has ended; nothing is saved
  // Documentation pictures: VXT_SCREENSHOT_DIR names the folder, VXT_SCREENSHOT_DEVICE "family/device" and
  // VXT_SCREENSHOT_DATASHEET its datasheet for a run; VXT_SCREENSHOT_MARKED "family/device/document" a second run,
  // its result filtered by VXT_SCREENSHOT_FILTER; VXT_SCREENSHOT_DOUBTFUL a document that makes a doubtful run;
  // VXT_SCREENSHOT_SEVERAL set: a last run for every device of the first family.
  if (const QString dir = qEnvironmentVariable("VXT_SCREENSHOT_DIR"); !dir.isEmpty()) {
    const QString choice = qEnvironmentVariable("VXT_SCREENSHOT_DEVICE", QStringLiteral("24F/"));
    const QString marked = qEnvironmentVariable("VXT_SCREENSHOT_MARKED");
    const QChar slash(QLatin1Char('/'));
    vxt::StartScreenshotTour(
        desktop, dir,
        {choice.section(slash, 0, 0), choice.section(slash, 1), qEnvironmentVariable("VXT_SCREENSHOT_DATASHEET")},
        {marked.section(slash, 0, 0), marked.section(slash, 1, 1), marked.section(slash, 2)},
        qEnvironmentVariable("VXT_SCREENSHOT_FILTER"), qEnvironmentVariable("VXT_SCREENSHOT_DOUBTFUL"),
        !qEnvironmentVariable("VXT_SCREENSHOT_SEVERAL").isEmpty());
  }
  const int status = QApplication::exec();
  guard.Release();
  return status;
}
