/*
 * Opens the settings store through the caller's function; when that throws a std::exception, it
 * shows the reason in an error message and returns null, which callers must check for.
 */
#include "desktop/settings_file.h"

namespace vxt {

std::unique_ptr<SettingsStore> OpenSettingsStore(Dialogs& dialogs,
                                                 const std::function<std::unique_ptr<SettingsStore>()>& open) {
  try {
    return open();
  } catch (const std::exception& e) {
    dialogs.Message(u16(kSettingsUnreadable) + u"\r\n" + FromUtf8(e.what()) +
                        u"\r\nThe file was left unchanged. Correct it, or move it away, and start the program again.",
                    MsgKind::Error, MsgButtons::Ok);
    return nullptr;
  }
}

}  // namespace vxt
