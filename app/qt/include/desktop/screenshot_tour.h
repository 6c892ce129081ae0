// A scripted walk through the windows for documentation screenshots: chooses a
// family and a device and gives it its datasheet, saves pictures of the main
// window, of its File and Settings menus open, of the About and Help windows and
// of the folder dialog, then, with a datasheet, of a run's message, of the main
// window after the run with its result view unfolded, of the runs that write
// nothing (a doubtful run's question and its No, a failed save) and of a family
// without include files, of a second run whose bit names differ from the include file's, of the recent datasheets and of the main
// window made larger, and ends the program.
// Started by main when VXT_SCREENSHOT_DIR names a folder.
#pragma once

#include <QString>

namespace vxt {

class Desktop;

/// A device of the lists ("family/device"; the first device when device is empty) and the documents for it.
struct TourRun {
  QString family;
  QString device;
  QString document;  ///< empty: no run
};

/// Plans the walk on the running event loop; the pictures go into dir as main.png, file-menu.png,
/// settings-menu.png, about.png, help.png and folder.png, and with a datasheet also message.png, result.png,
/// recent-menu.png and main-resized.png; with a doubtful document (one that names the device and describes one
/// register) also doubtful.png, main-doubtful-no.png, failed-save.png, main-failed-save.png and empty-family.png;
/// with a second run also marked.png, its filter set to markedFilter; with several and a datasheet also several.png,
/// a run for every device of the first family on its datasheet, its last device unfolded.
void StartScreenshotTour(Desktop& desktop, const QString& dir, const TourRun& first, const TourRun& second,
                         const QString& markedFilter, const QString& doubtful, bool several = false);

}  // namespace vxt
