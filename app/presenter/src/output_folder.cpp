// The output folder: the folder dialog, the write test of the first showing with
// its fallback to the temporary folder, and the menu caption that names the folder.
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

void MainPresenter::ChooseOutputFolder() {
  u16 folder = services_.dialogs.BrowseForFolder(kFolderPrompt, outputFolder_);
  if (folder.empty()) return;
  outputFolder_ = std::move(folder);
  ShowOutputFolder();
}

void MainPresenter::ShowOutputFolder() {
  view_.SetOutputFolderCaption(u16(captions::kOutputFolderItem) + u"[" + outputFolder_ + u"]");
}

bool MainPresenter::CheckUserDir() {
  const u16 temporary = services_.temporaryFolder();
  if (outputFolder_.empty()) ChooseOutputFolder();
  while (!outputFolder_.empty()) {
    // A test file of a fresh name: a file or link that stands in the folder is never written or removed.
    if (ProbeWithTestFile(ToPath(outputFolder_), u"_____test", "test accessibility\r\n")) break;
    services_.dialogs.Message(u"The testfile could not be created, please select a different location");
    outputFolder_.clear();
    ChooseOutputFolder();
  }
  if (outputFolder_.empty()) {
    services_.dialogs.Message(u"You did not choose a location for the BitName files\rThey will be stored in " +
                              temporary);
    outputFolder_ = temporary;
  }
  ShowOutputFolder();
  return !outputFolder_.empty();
}

}  // namespace vxt
