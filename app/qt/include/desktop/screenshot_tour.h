// A scripted walk through the windows for documentation screenshots: chooses a
// family and a device, saves pictures of the main window, of its File and
// Settings menus open, of the About and Help windows and of the folder dialog,
// then, with a datasheet, of a run's message, of the main window after the run
// and of the main window made larger, and ends the program.
// Started by main when VXT_SCREENSHOT_DIR names a folder.
#pragma once

#include <QString>

namespace vxt {

class Desktop;

/// Plans the walk on the running event loop; the pictures go into dir as main.png, file-menu.png,
/// settings-menu.png, about.png, help.png and folder.png, and with a datasheet also message.png, main-run.png
/// and main-resized.png; with VXT_SCREENSHOT_DOUBTFUL (a datasheet that makes a doubtful run) also doubtful.png,
/// main-doubtful-no.png, failed-save.png, main-failed-save.png and empty-family.png. family and device choose the entries of the lists (the first device when device is
/// empty).
void StartScreenshotTour(Desktop& desktop, const QString& dir, const QString& family, const QString& device,
                         const QString& datasheet);

}  // namespace vxt
