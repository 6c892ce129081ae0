// One generation run from the main window: the question about an installed
// BitName file, the datasheet prompt, the core's Generate (a PDF's pages read under a
// progress dialog), the question about a datasheet that matched no register, the
// message naming the output folder, then the save and the result view. And the
// datasheet's text saved on request.
#include "core/generation.h"
#include "platform/files.h"
#include "presenter/main_presenter.h"
#include "read_under_progress.h"

#include <functional>
#include <optional>

namespace vxt {

namespace {

constexpr const char16_t* kDatasheetFilter =
    u"Datasheets (*.pdf *.txt)|*.pdf;*.txt|PDF datasheets (*.pdf)|*.pdf|Converted text (*.txt)|*.txt";
constexpr const char16_t* kTextFilter = u"Text files (*.txt)|*.txt";
constexpr const char16_t* kReadingCaption = u"Reading the datasheet";

/// The datasheet filters, then the text files whose names end with the device name, when one is chosen.
u16 DatasheetFilter(const u16& device) {
  if (device.empty()) return kDatasheetFilter;
  const u16 mask = u"*" + device + u".txt";
  return u16(kDatasheetFilter) + u"|Converted text of " + device + u" (" + mask + u")|" + mask;
}

}  // namespace

// Has the request read a PDF's pages, which takes a while, under a progress dialog that shows the pages read and
// can stop them; a text is read at once. Cancel pressed while the dialog was up ends the reading as cancelled,
// even when it came after the last page. The dialogs must outlive the request.
void ReadPdfsUnderProgress(Dialogs& dialogs, GenerationRequest& request) {
  struct Shown {
    WorkProgress* dialog = nullptr;  // while one is up
    bool cancelled = false;          // Cancel was pressed in a dialog that has closed
  };
  const auto shown = std::make_shared<Shown>();
  request.progress.runReading = [&dialogs, shown](const std::function<void()>& reading) {
    dialogs.RunWithProgress(kReadingCaption, [&](WorkProgress& progress) {
      shown->dialog = &progress;
      try {
        reading();
      } catch (...) {
        shown->dialog = nullptr;
        throw;
      }
      shown->cancelled = shown->cancelled || progress.Cancelled();
      shown->dialog = nullptr;
    });
  };
  request.progress.pageRead = [shown](int done, int pages) {
    if (shown->dialog) shown->dialog->Report(u"Page " + IntToText(done) + u" of " + IntToText(pages), done, pages);
  };
  request.progress.cancelled = [shown] { return shown->cancelled || (shown->dialog && shown->dialog->Cancelled()); };
}


void MainPresenter::GenerateClicked() {
  Guarded([&] { Run(); });
}

void MainPresenter::SaveDatasheetTextClicked() {
  Guarded([&] { SaveDatasheetText(); });
}

void MainPresenter::AskForDatasheet() {
  // Within a run the device stays as it is, even when none was chosen.
  TakeDocuments(services_.dialogs.OpenFiles(u"", DatasheetFilter(device_)), false);
}

void MainPresenter::OpenDatasheetClicked() {
  Guarded([&] { TakeDocuments(services_.dialogs.OpenFiles(u"", DatasheetFilter(device_))); });
}

void MainPresenter::SaveDatasheetText() {
  const u16 datasheet = services_.dialogs.OpenFile(u"", DatasheetFilter(device_));
  if (datasheet.empty()) return;
  const std::filesystem::path source = ToPath(datasheet);
  const u16 proposed = FromPath(source.parent_path() / source.stem()) + u"-text.txt";
  const u16 target = services_.dialogs.SaveFile(proposed, kTextFilter);
  if (target.empty()) return;

  GenerationRequest request;
  request.datasheet = source;
  request.documentReader = services_.documentReader;
  request.codepage = services_.codepage;
  request.pdf = services_.pdf;
  ReadPdfsUnderProgress(services_.dialogs, request);
  const Expected<std::string, GenerationError> text = DatasheetText(request);
  if (!text) {
    if (text.error().kind != GenerationErrorKind::Cancelled) ShowError(text.error().message);
    return;
  }
  WriteFileAtomically(ToPath(target), text.value());
  services_.dialogs.Message(u"The text of the datasheet was saved to " + target);
}

bool MainPresenter::ConfirmDespiteInstalledFile() {
  if (!FileExists(ToPath(pluginBitnames_ + u"P" + device_ + u".bnf"))) return true;
  return services_.dialogs.Message(u"The Bitname file for " + device_ + u" already exists.\rContinue anyway?",
                                   MsgKind::Information, MsgButtons::YesNo) == MsgAnswer::Yes;
}

bool MainPresenter::Run() {
  wroteFile_ = false;
  lastFile_.clear();
  view_.ClearResult();
  // Whatever its end, the button stays usable for the next run of the device.
  struct ButtonBack {
    MainPresenter& presenter;
    ~ButtonBack() {
      if (presenter.device_.empty()) return;
      presenter.button_.enabled = true;
      presenter.ShowButton();
    }
  } buttonBack{*this};
  if (!ConfirmDespiteInstalledFile()) return true;
  // The older way: a run without documents in the field asks for them.
  if (documents_.empty() && services_.arguments.empty()) AskForDatasheet();
  if (documents_.empty()) return true;

  GenerationRequest request;
  request.device = device_;
  // Without an include folder the include file is looked for in the current folder.
  request.includeFolder = includeFolder_.empty() ? std::filesystem::path(".") : ToPath(includeFolder_);
  request.datasheet = ToPath(documents_.front());
  for (size_t i = 1; i < documents_.size(); ++i) request.moreDocuments.push_back(ToPath(documents_[i]));
  request.addIncludeBits = includeBits_;
  request.takeIncludeNames = includeNames_;
  request.defaults = &defaults_;
  request.documentReader = services_.documentReader;
  request.codepage = services_.codepage;
  request.pdf = services_.pdf;
  ReadPdfsUnderProgress(services_.dialogs, request);
  button_.enabled = false;  // while the datasheet is read
  ShowButton();
  const Expected<GenerationResult, GenerationError> outcome = Generate(request);
  if (!outcome && outcome.error().kind == GenerationErrorKind::Cancelled) return false;
  const GenerationResult* result = outcome ? &outcome.value() : nullptr;
  if (!result) {
    const GenerationError& error = outcome.error();
    if (error.kind != GenerationErrorKind::NotADatasheet || !error.refused) {
      ShowError(error.message);
      return false;
    }
    if (services_.dialogs.Message(FromUtf8(error.message) + u"\r\nWrite it anyway?", MsgKind::Information,
                                  MsgButtons::YesNo) != MsgAnswer::Yes)
      return false;
    result = error.refused.get();
  }
  u16 copied = u"The BitName file will be copied to the specified save location " + outputFolder_;
  for (const std::string& note : result->coverage.datasheetNotes) copied += u"\r\n\r\n" + FromUtf8(note);
  services_.dialogs.Message(copied);
  const std::filesystem::path file = BitNameFilePath(outputFolder_, result->device);
  if (std::optional<GenerationError> failed = SaveBitNameFile(result->lines, file, services_.codepage)) {
    ShowError(failed->message);
    return false;
  }
  wroteFile_ = true;
  ShowSavedFile(file, result->coverage);
  ShowResultOf(file, *result);
  for (const std::string& warning : result->inputWarnings)
    services_.dialogs.Message(FromUtf8(warning), MsgKind::Information);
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
