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
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <memory>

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

/// Chooses the run's device and gives it its document, as a drop on the window would.
void Prepare(MainWindow* main, MainPresenter* presenter, const TourRun& run) {
  Choose(main->familyList, run.family);
  Choose(main->deviceList, run.device);
  presenter->DatasheetsDropped({run.document.toStdU16String()});
}

/// Presses the write button and answers each message box of the run with its button chosen, when it has one, else
/// as Enter would (its default button, else OK); box savedBox (counted from 0) is saved into messageFile unless that
/// is empty. next follows once the run has ended.
void Write(MainWindow* main, const QString& messageFile, const std::function<void()>& next, int savedBox = 0,
           QMessageBox::StandardButton chosen = QMessageBox::NoButton) {
  auto* answerer = new QTimer(main);
  auto seen = std::make_shared<int>(0);
  QObject::connect(answerer, &QTimer::timeout, main, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    if (!messageFile.isEmpty() && *seen == savedBox) Save(box, messageFile);
    ++*seen;
    if (QAbstractButton* answer = chosen != QMessageBox::NoButton ? box->button(chosen) : nullptr) answer->click();
    else if (QAbstractButton* answer = box->defaultButton()) answer->click();
    else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    else box->close();
  });
  answerer->start(400);
  QTimer::singleShot(0, main, [=] {
    main->generateButton->click();  // returns once the run has ended, its boxes answered
    answerer->deleteLater();
    QTimer::singleShot(300, main, next);
  });
}

/// Unfolds the result view's registers with marked bits (their last column says so), or the first register when
/// none has any; the first one unfolded is scrolled to.
void Unfold(MainWindow* main) {
  QTreeWidget* tree = main->resultTree;
  QTreeWidgetItem* shown = nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree->topLevelItem(i);
    if (item->text(tree->columnCount() - 1).isEmpty()) continue;
    item->setExpanded(true);
    if (!shown) shown = item;
  }
  if (!shown && tree->topLevelItemCount() > 0) (shown = tree->topLevelItem(0))->setExpanded(true);
  if (!shown) return;
  tree->setCurrentItem(shown);
  tree->scrollToItem(shown, QAbstractItemView::PositionAtTop);
  tree->setFocus();
}

}  // namespace

void StartScreenshotTour(Desktop& desktop, const QString& dir, const TourRun& first, const TourRun& second,
                         const QString& markedFilter, const QString& doubtful, bool several) {
  QDir().mkpath(dir);
  MainWindow* main = &desktop.main();
  QWidget* about = &desktop.about();
  QWidget* help = &desktop.help();
  MainPresenter* presenter = &desktop.presenter();
  const auto finish = [=] {
    main->resize(main->width() + 220, main->height() + 140);
    QTimer::singleShot(300, main, [=] {
      Save(main, dir + QStringLiteral("/main-resized.png"));
      QCoreApplication::exit(0);
    });
  };
  // Every device of the first family chosen together (Ctrl+A) and written from its datasheet, read once; Yes
  // writes the doubtful ones.
  const auto severalDevices = [=] {
    if (!several || first.document.isEmpty()) return finish();
    Choose(main->familyList, first.family);
    QTimer::singleShot(300, main, [=] {
      main->deviceList->selectAll();
      presenter->DatasheetsDropped({first.document.toStdU16String()});
      Write(main, QString(), [=] {
        // The last device unfolded: every device's line stays in sight above its registers.
        if (const int count = main->resultTree->topLevelItemCount(); count > 0)
          main->resultTree->topLevelItem(count - 1)->setExpanded(true);
        QTimer::singleShot(300, main, [=] {
          Save(main, dir + QStringLiteral("/several.png"));
          finish();
        });
      }, 0, QMessageBox::Yes);
    });
  };
  // The File menu's recent datasheets, open beside it.
  const auto recent = [=] {
    main->menuBar()->setActiveAction(main->fileMenu->menuAction());
    QTimer::singleShot(300, main, [=] {
      QMenu* file = main->fileMenu;
      file->setActiveAction(main->recentMenu->menuAction());
      main->recentMenu->popup(file->mapToGlobal(file->actionGeometry(main->recentMenu->menuAction()).topRight()));
      QTimer::singleShot(300, main, [=] {
        Save(main, dir + QStringLiteral("/recent-menu.png"),
             main->frameGeometry().united(file->geometry()).united(main->recentMenu->geometry()));
        main->recentMenu->close();
        file->close();
        QTimer::singleShot(100, main, severalDevices);
      });
    });
  };
  // A second run, on a document whose bit names differ from the include file's: it never names the device, and
  // Yes writes it all the same; the filter keeps those registers.
  const auto marked = [=] {
    if (second.document.isEmpty()) return recent();
    Prepare(main, presenter, second);
    Write(main, QString(), [=] {
      main->filterField->setText(markedFilter);
      Unfold(main);
      QTimer::singleShot(300, main, [=] {
        Save(main, dir + QStringLiteral("/marked.png"));
        main->filterField->clear();
        recent();
      });
    }, 0, QMessageBox::Yes);
  };
  // The runs that write nothing, on the first device again after the file was written: a doubtful document (one
  // that names the device and describes one register) answered with the question's default No, a save that fails
  // (a folder in the file's place, for the picture only), then a family without include files.
  const auto nothingWritten = [=](const QString& written) {
    if (doubtful.isEmpty() || written.isEmpty()) return marked();
    Prepare(main, presenter, {first.family, first.device, doubtful});
    Write(main, dir + QStringLiteral("/doubtful.png"), [=] {
      Save(main, dir + QStringLiteral("/main-doubtful-no.png"));
      // The file written stands aside while a folder of its name makes the save fail; it comes back afterwards.
      const QString aside = written + QStringLiteral(".aside");
      QFile::rename(written, aside);
      QDir().mkdir(written);
      Prepare(main, presenter, first);
      Write(main, dir + QStringLiteral("/failed-save.png"), [=] {
        QDir().rmdir(written);
        QFile::rename(aside, written);
        Save(main, dir + QStringLiteral("/main-failed-save.png"));
        Choose(main->familyList, QStringLiteral("24HJ"));
        QTimer::singleShot(300, main, [=] {
          Save(main, dir + QStringLiteral("/empty-family.png"));
          marked();
        });
      }, 1);  // the box after "will be copied": the save's error
    });
  };
  // The About and Help windows, the folder dialog, then, with a datasheet, the run.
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
    if (first.document.isEmpty()) {
      QCoreApplication::exit(0);
      return;
    }
    // The run on the datasheet in the field: its message, then the window with the file written and its result.
    Write(main, dir + QStringLiteral("/message.png"), [=] {
      Unfold(main);
      QTimer::singleShot(300, main, [=] {
        Save(main, dir + QStringLiteral("/result.png"));
        nothingWritten(main->savedFileLabel->toolTip());
      });
    });
  };
  QTimer::singleShot(300, main, [=] {
    if (first.document.isEmpty()) {
      Choose(main->familyList, first.family);
      Choose(main->deviceList, first.device);
    } else {
      Prepare(main, presenter, first);
    }
    QTimer::singleShot(300, main, [=] {
      Save(main, dir + QStringLiteral("/main.png"));
      WhileOpen(main, main->fileMenu, dir + QStringLiteral("/file-menu.png"), [=] {
        WhileOpen(main, main->settingsMenu, dir + QStringLiteral("/settings-menu.png"), windows);
      });
    });
  });
}

}  // namespace vxt
