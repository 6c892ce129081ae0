// The desktop program's windows over a scratch world, created as the program's
// entry creates them, for the Qt Test programs.
#pragma once

#include "desktop/desktop.h"
#include "presenter/test_world.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace vxt::test {

/// Qt text of a UTF-8 text, for QCOMPARE.
inline QString S(const std::string& s) { return QString::fromStdString(s); }

/// The scratch world and the program's windows on it.
class DesktopWorld : public TestWorld {
 public:
  /// Creates the windows as the program's start does (start-up steps included); nothing is shown yet.
  std::unique_ptr<Desktop> Start(const std::vector<std::string>& args = {}) {
    return std::make_unique<Desktop>(Services(args));
  }
  /// Creates the windows and shows the main window (its first showing runs).
  std::unique_ptr<Desktop> StartAndShow(const std::vector<std::string>& args = {}) {
    std::unique_ptr<Desktop> desktop = Start(args);
    desktop->main().show();
    QCoreApplication::processEvents();
    return desktop;
  }
};

/// Selects a row of a list as a click would (-1: none) and lets queued work run.
inline void Choose(QListWidget* list, int row) {
  if (row < 0) list->clearSelection();
  else list->setCurrentRow(row);
  QCoreApplication::processEvents();
}

}  // namespace vxt::test
