// One generation run from the main window: the question about an installed
// BitName file, the datasheet prompt, the include file, the core's Generate, the
// "Done" caption and the message naming the output folder, then the save.
#include "core/generation.h"
#include "core/include_reader.h"
#include "presenter/main_presenter.h"

namespace vxt {

namespace {

constexpr const char16_t* kDatasheetFilter = u"Converted PDF (*.txt)|*.txt";

}  // namespace

void MainPresenter::GenerateClicked() {
  Guarded([&] { Run(); });
}

void MainPresenter::DatasheetDropped(const u16& file) {
  if (unattended_) return;
  if (device_.empty()) {
    Guarded([&] {
      services_.dialogs.Message(u"Choose a device first: the dropped file is read as the datasheet of the device "
                                u"chosen in the list.",
                                MsgKind::Information);
    });
    return;
  }
  datasheet_ = file;
  datasheetDropped_ = true;
  Guarded([&] { Run(); });
  datasheetDropped_ = false;
}

void MainPresenter::OpenDatasheetClicked() {
  Guarded([&] { AskForDatasheet(); });
}

void MainPresenter::AskForDatasheet() {
  datasheet_ = services_.dialogs.OpenFile(u"*" + device_ + u".txt", kDatasheetFilter);
}

bool MainPresenter::CheckOriginal() {
  if (!FileExists(ToPath(pluginBitnames_ + u"P" + device_ + u".bnf"))) return true;
  return services_.dialogs.Message(u"The Bitname file for " + device_ + u" already exists.\rContinue anyway?",
                                   MsgKind::Information, MsgButtons::YesNo) == MsgAnswer::Yes;
}

bool MainPresenter::Run() {
  wroteFile_ = false;
  if (!CheckOriginal()) return true;
  if (services_.arguments.empty() && !datasheetDropped_) AskForDatasheet();
  // Without an include folder the include file is looked for in the current folder.
  const std::filesystem::path includeFile = FindIncludeFile(ToPath(includeFolder_), device_);
  if (includeFile.empty()) {
    services_.dialogs.Message(u"The include file " + IncludeFileName(device_) +
                              u" could not be found.\r\nThe following directory was searched: \r\nVexlar IDE - " +
                              includeFolder_ + u"\r\n");
    return false;
  }
  if (datasheet_.empty()) return true;

  GenerationRequest request;
  request.device = device_;
  request.includeFolder = includeFile.parent_path();
  request.datasheet = ToPath(datasheet_);
  request.defaults = &defaults_;
  request.codepage = services_.codepage;
  button_.enabled = false;  // while the datasheet is read; a failed run leaves it so until the next device choice
  ShowButton();
  Expected<GenerationResult, GenerationError> result = Generate(request);
  if (!result) {
    ShowError(result.error().message);
    return false;
  }
  button_.caption = u"Done";
  ShowButton();
  services_.dialogs.Message(u"The BitName file will be copied to the specified save location " + outputFolder_);
  const std::filesystem::path file = BitNameFilePath(outputFolder_, result->device);
  if (std::optional<GenerationError> failed = SaveBitNameFile(result->lines, file, services_.codepage)) {
    ShowError(failed->message);
    return false;
  }
  wroteFile_ = true;
  ShowSavedFile(file, result->coverage);
  for (const std::string& warning : result->warnings)
    services_.dialogs.Message(FromPath(file.filename()) + u" is incomplete: " + FromUtf8(warning),
                              MsgKind::Information);
  return true;
}

void MainPresenter::ShowSavedFile(const std::filesystem::path& file, const Coverage& coverage) {
  SavedFileSummary summary{FromPath(file), outputFolder_};
  for (const RegisterCoverage& r : coverage.registers) {
    ++summary.registers;
    switch (r.source) {
      case DescriptionSource::Datasheet: ++summary.byDatasheet; break;
      case DescriptionSource::Generic: ++summary.byGenericFamily; break;
      case DescriptionSource::Default: ++summary.byDefault; break;
      case DescriptionSource::None: ++summary.undescribed; break;
    }
  }
  summary.bitLines = coverage.bitLines;
  view_.ShowSavedFile(summary);
}

}  // namespace vxt
