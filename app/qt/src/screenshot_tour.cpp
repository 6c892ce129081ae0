#include "desktop/screenshot_tour.h"

#include "desktop/desktop.h"
#include "presenter/main_presenter.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace vxt {

namespace {

/// Saves what the screen shows of area, by default the window's frame (falls back to the widget's own rendering).
void Save(QWidget* window, const QString& file, QRect area = {}) {
  if (area.isNull()) area = window->frameGeometry();
  QPixmap shot;
  if (QScreen* screen = window->screen(); screen && QGuiApplication::platformName() == QLatin1String("xcb"))
    shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  if (shot.isNull()) shot = window->grab();
  if (!shot.save(file)) std::fprintf(stderr, "vxt-bnf-tool: cannot save %s\n", qPrintable(file));
}

void Choose(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  if (!found.isEmpty()) list->setCurrentItem(found.first());
  else if (text.isEmpty() && list->count() > 0) list->setCurrentRow(0);
}

/// Grabs a modal window once it is up and closes it again.
void WhileShown(QWidget* window, const QString& file, int delayMs) {
  QTimer::singleShot(delayMs, window, [window, file] {
    Save(window, file);
    window->close();
  });
}

/// Opens menu from the menu bar as a click on its title would, saves the window with the menu once it is drawn,
/// closes the menu and goes on with next.
void WhileOpen(MainWindow* main, QMenu* menu, const QString& file, const std::function<void()>& next) {
  main->menuBar()->setActiveAction(menu->menuAction());
  QTimer::singleShot(300, main, [=] {
    Save(main, file, main->frameGeometry().united(menu->geometry()));
    menu->close();
    QTimer::singleShot(100, main, next);
  });
}

/// Saves the modal window that is up after delayMs as file, then presses its button (or closes it) and goes on
/// with next, if any.
void AnswerModal(QWidget* main, const QString& file, int delayMs, QMessageBox::StandardButton button,
                 const std::function<void()>& next = {}) {
  QTimer::singleShot(delayMs, main, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (!file.isEmpty()) Save(modal, file);
    if (next) next();
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box && box->button(button)) box->button(button)->click();
    else modal->close();
  });
}

/// The runs that write nothing, after the first one wrote the file: a doubtful datasheet (VXT_SCREENSHOT_DOUBTFUL,
/// one that names the device and describes one register) answered with the question's default No, a save that
/// fails (a folder in the file's place, for the picture only), then a family without include files.
void RunsThatWriteNothing(MainWindow* main, MainPresenter* presenter, const QString& dir, const QString& datasheet) {
  const QString doubtful = qEnvironmentVariable("VXT_SCREENSHOT_DOUBTFUL");
  const QString written = main->savedFileLabel->toolTip();
  if (doubtful.isEmpty() || written.isEmpty()) {
    QCoreApplication::exit(0);
    return;
  }
  AnswerModal(main, dir + QStringLiteral("/doubtful.png"), 400, QMessageBox::No);
  presenter->DatasheetDropped(doubtful.toStdU16String());
  QTimer::singleShot(300, main, [=] {
    Save(main, dir + QStringLiteral("/main-doubtful-no.png"));
    // The file written stands aside while a folder of its name makes the save fail; it comes back afterwards.
    const QString aside = written + QStringLiteral(".aside");
    QFile::rename(written, aside);
    QDir().mkdir(written);
    AnswerModal(main, {}, 400, QMessageBox::Ok, [=] {
      AnswerModal(main, dir + QStringLiteral("/failed-save.png"), 400, QMessageBox::Ok);
    });
    presenter->DatasheetDropped(datasheet.toStdU16String());
    QDir().rmdir(written);
    QFile::rename(aside, written);
    QTimer::singleShot(300, main, [=] {
      Save(main, dir + QStringLiteral("/main-failed-save.png"));
      const QList<QListWidgetItem*> empty = main->familyList->findItems(QStringLiteral("24HJ"), Qt::MatchExactly);
      if (!empty.isEmpty()) main->familyList->setCurrentItem(empty.first());
      QTimer::singleShot(300, main, [=] {
        Save(main, dir + QStringLiteral("/empty-family.png"));
        QCoreApplication::exit(0);
      });
    });
  });
}

}  // namespace

void StartScreenshotTour(Desktop& desktop, const QString& dir, const QString& family, const QString& device,
                         const QString& datasheet) {
  QDir().mkpath(dir);
  MainWindow* main = &desktop.main();
  QWidget* about = &desktop.about();
  QWidget* help = &desktop.help();
  MainPresenter* presenter = &desktop.presenter();
  // The About and Help windows, the folder dialog, then, with a datasheet, a run.
  const auto windows = [=] {
    WhileShown(about, dir + QStringLiteral("/about.png"), 300);
    main->aboutAction->trigger();
    WhileShown(help, dir + QStringLiteral("/help.png"), 300);
    main->helpAction->trigger();
    // The folder dialog, cancelled: the output folder stays.
    QTimer::singleShot(600, main, [=] {
      if (QWidget* folder = QApplication::activeModalWidget()) {
        Save(folder, dir + QStringLiteral("/folder.png"));
        folder->close();
      }
    });
    main->outputFolderAction->trigger();
    if (datasheet.isEmpty()) {
      QCoreApplication::exit(0);
      return;
    }
    // A run with the datasheet dropped on the window: its message, then the window with the file's summary,
    // then the same window made larger.
    AnswerModal(main, dir + QStringLiteral("/message.png"), 400, QMessageBox::Ok);  // OK writes the file
    presenter->DatasheetDropped(datasheet.toStdU16String());
    QTimer::singleShot(300, main, [=] {
      Save(main, dir + QStringLiteral("/main-run.png"));
      main->resize(main->width() + 220, main->height() + 140);
      QTimer::singleShot(300, main, [=] {
        Save(main, dir + QStringLiteral("/main-resized.png"));
        RunsThatWriteNothing(main, presenter, dir, datasheet);
      });
    });
  };
  QTimer::singleShot(300, main, [=] {
    Choose(main->familyList, family);
    Choose(main->deviceList, device);
    QTimer::singleShot(300, main, [=] {
      Save(main, dir + QStringLiteral("/main.png"));
      WhileOpen(main, main->fileMenu, dir + QStringLiteral("/file-menu.png"), [=] {
        WhileOpen(main, main->settingsMenu, dir + QStringLiteral("/settings-menu.png"), windows);
      });
    });
  });
}

}  // namespace vxt
