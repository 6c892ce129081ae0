#include "desktop/settings_file.h"

namespace vxt {

std::unique_ptr<RegFileSettingsStore> OpenSettingsStore(Dialogs& dialogs, const std::filesystem::path& file) {
  try {
    return std::make_unique<RegFileSettingsStore>(file);
  } catch (const std::exception& e) {
    dialogs.Message(u16(kSettingsUnreadable) + u"\r\n" + FromUtf8(e.what()) +
                        u"\r\nThe file was left unchanged. Correct it, or move it away, and start the program again.",
                    MsgKind::Error, MsgButtons::Ok);
    return nullptr;
  }
}

}  // namespace vxt
