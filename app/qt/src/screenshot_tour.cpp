#include "desktop/screenshot_tour.h"

#include "desktop/desktop.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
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
    QTimer::singleShot(400, main, [=] {
      if (QWidget* message = QApplication::activeModalWidget()) {
        Save(message, dir + QStringLiteral("/message.png"));
        message->close();
      }
    });
    presenter->DatasheetDropped(datasheet.toStdU16String());
    QTimer::singleShot(300, main, [=] {
      Save(main, dir + QStringLiteral("/main-run.png"));
      main->resize(main->width() + 220, main->height() + 140);
      QTimer::singleShot(300, main, [=] {
        Save(main, dir + QStringLiteral("/main-resized.png"));
        QCoreApplication::exit(0);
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
