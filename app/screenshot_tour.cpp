/*
 * Drives the program's windows by timer, saves a picture of each to the given folder and then ends
 * the program. StartScreenshotTour makes the folder and arms the first timer; the steps run later
 * from the event loop: choose the list entries, save the main window, then open the About and Help
 * windows, each with a grab timed beforehand.
 */
#include "app/screenshot_tour.h"

#include "app/about_window.h"
#include "app/help_window.h"
#include "app/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace vxt {

namespace {

/// Saves what the screen shows of the window's frame (falls back to the widget's own rendering).
void Save(QWidget* window, const QString& file) {
  QPixmap shot;
  if (QScreen* screen = window->screen(); screen && QGuiApplication::platformName() == QLatin1String("xcb"))
    shot = screen->grabWindow(0, window->frameGeometry().x(), window->frameGeometry().y(),
                              window->frameGeometry().width(), window->frameGeometry().height());
  if (shot.isNull()) shot = window->grab();
  if (!shot.save(file)) std::fprintf(stderr, "vxt-bnf-tool: cannot save %s\n", qPrintable(file));
}

// A text that is not found leaves the selection alone; an empty one falls back to the first row.
void Choose(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  if (!found.isEmpty()) list->setCurrentItem(found.first());
  else if (text.isEmpty() && list->count() > 0) list->setCurrentRow(0);
}

/// Grabs a modal window once it is up, closes it and goes on with next.
void WhileShown(QWidget* window, const QString& file, int delayMs) {
  QTimer::singleShot(delayMs, window, [window, file] {
    Save(window, file);
    window->close();
  });
}

}  // namespace

void StartScreenshotTour(AppWindows& w, const QString& dir, const QString& family, const QString& device) {
  QDir().mkpath(dir);
  TfBNF* m = w.fBNF.get();
  TfAbout* about = w.fAbout.get();
  TfHelp* help = w.fHelp.get();
  // This runs after StartScreenshotTour has returned, so the lambdas copy the strings and window
  // pointers; the windows must still exist by then.
  QTimer::singleShot(300, m, [=] {
    Choose(m->lbFam, family);
    Choose(m->lbType, device);
    QTimer::singleShot(300, m, [=] {
      Save(m, dir + QStringLiteral("/main.png"));
      // Armed before the click, because a click that runs a modal loop returns only after the
      // window closes.
      WhileShown(about, dir + QStringLiteral("/about.png"), 300);
      m->About1Click();
      WhileShown(help, dir + QStringLiteral("/help.png"), 300);
      m->Help2Click();
      QCoreApplication::exit(0);
    });
  });
}

}  // namespace vxt
