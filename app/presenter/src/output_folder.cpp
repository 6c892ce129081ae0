// The output folder: the folder dialog, which takes only a folder that a test file
// can be written to, the write test of the first showing with its fallback to the
// temporary folder, and the menu caption that names the folder.
#include "platform/files.h"
#include "presenter/captions.h"
#include "presenter/main_presenter.h"

namespace vxt {

namespace {

constexpr const char16_t* kFolderPrompt =
    u"Select directory for BitName files. Please do NOT select a directory that needs administrator rights";

}  // namespace

void MainPresenter::OutputFolderClicked() {
  Guarded([&] { ChooseOutputFolder(); });
}

namespace {

constexpr const char16_t* kNotWritable = u"The testfile could not be created, please select a different location";

/// A test file of a fresh name: a file or link that stands in the folder is never written or removed.
bool Writable(const u16& folder) { return ProbeWithTestFile(ToPath(folder), u"_____test", "test accessibility\r\n"); }

}  // namespace

bool MainPresenter::ChooseOutputFolder() {
  for (;;) {
    u16 folder = services_.dialogs.BrowseForFolder(kFolderPrompt, outputFolder_);
    if (folder.empty()) return false;
    if (Writable(folder)) {
      outputFolder_ = std::move(folder);
      ShowOutputFolder();
      return true;
    }
    services_.dialogs.Message(kNotWritable);
  }
}

void MainPresenter::ShowOutputFolder() {
  view_.SetOutputFolderCaption(u16(captions::kOutputFolderItem) + u"[" + outputFolder_ + u"]");
}

bool MainPresenter::CheckUserDir() {
  const u16 temporary = services_.temporaryFolder();
  if (!outputFolder_.empty() && !Writable(outputFolder_)) {
    services_.dialogs.Message(kNotWritable);
    outputFolder_.clear();
  }
  if (outputFolder_.empty()) ChooseOutputFolder();
  if (outputFolder_.empty()) {
    services_.dialogs.Message(u"You did not choose a location for the BitName files\rThey will be stored in " +
                              temporary);
    outputFolder_ = temporary;
  }
  ShowOutputFolder();
  return !outputFolder_.empty();
}

}  // namespace vxt
