// One generation run from the main window: the question about an installed
// BitName file, the datasheet prompt, the core's Generate (a PDF's pages read under a
// progress dialog), the question about a datasheet that matched no register, the
// question about a doubtful file (No unless the user says Yes), the message naming
// the output folder (only its OK writes), then the save; the result pane tells how
// the run ended and the result view shows the file written. And the datasheet's
// text saved on request.
#include "core/device_names.h"
#include "core/generation.h"
#include "core/run_doubt.h"
#include "core/output_clash.h"
#include "platform/files.h"
#include "presenter/captions.h"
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

namespace {

/// The counts of a BitName file on one line: registers by source, then bit lines.
u16 CountsText(const BitNameCounts& c) {
  return IntToText(c.byDatasheet) + u" from the datasheet, " + IntToText(c.byGenericFamily) + u" from a family, " +
         IntToText(c.byDefault) + u" by default; " + IntToText(c.bitLines) + (c.bitLines == 1 ? u" bit line" : u" bit lines");
}

/// The question before a doubtful file is written: why, the counts of the file there beside the new one's, and
/// whether to write all the same.
u16 DoubtQuestion(const RunDoubt& doubt, const std::filesystem::path& file) {
  u16 reason = FromUtf8(doubt.reason);
  if (!reason.empty() && reason[0] >= u'a' && reason[0] <= u'z') reason[0] = static_cast<char16_t>(reason[0] - 32);
  const u16 name = FromPath(file.filename());
  u16 text = reason + u".\r\n\r\nRegisters and bit lines:\r\n";
  if (doubt.existing) text += u"  " + name + u" now: " + CountsText(*doubt.existing) + u"\r\n";
  text += u"  the new file: " + CountsText(doubt.fresh) + u"\r\n\r\n";
  return text + (doubt.existing ? u"Replace " + name + u" with the new file?" : u"Write " + name + u" all the same?");
}

}  // namespace

void MainPresenter::GenerateClicked() {
  Guarded([&] {
    if (severalDevices_.size() > 1)
      RunSeveral();
    else
      Run();
  });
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
  // No file that a generation run reads is replaced by the text: the include file and the description files
  // neither.
  request.device = device_;
  request.includeFolder = IncludeFolderOfRun();
  request.descriptionFiles = descriptionFiles_;
  if (auto clash = OutputClash(ToPath(target), "the text file", InputsOf(request))) {
    ShowError(clash->message);
    return;
  }
  ReadPdfsUnderProgress(services_.dialogs, request);
  const Expected<std::string, GenerationError> text = DatasheetText(request);
  if (!text) {
    if (text.error().kind != GenerationErrorKind::Cancelled) ShowError(text.error().message);
    return;
  }
  WriteFileAtomically(ToPath(target), text.value());
  services_.dialogs.Message(u"The text of the datasheet was saved to " + target);
}

GenerationRequest MainPresenter::RequestOfRun() const {
  GenerationRequest request;
  request.includeFolder = IncludeFolderOfRun();
  request.datasheet = ToPath(documents_.front());
  for (size_t i = 1; i < documents_.size(); ++i) request.moreDocuments.push_back(ToPath(documents_[i]));
  request.addIncludeBits = includeBits_;
  request.takeIncludeNames = includeNames_;
  request.defaults = &defaults_;
  request.descriptionFiles = descriptionFiles_;
  request.documentReader = services_.documentReader;
  request.codepage = services_.codepage;
  request.pdf = services_.pdf;
  return request;
}

std::filesystem::path MainPresenter::IncludeFolderOfRun() const {
  // Without an include folder the include file is looked for in the current folder.
  return includeFolder_.empty() ? std::filesystem::path(".") : ToPath(includeFolder_);
}

bool MainPresenter::ConfirmDespiteInstalledFile() {
  if (!FileExists(ToPath(pluginBitnames_ + u"P" + device_ + u".bnf"))) return true;
  return services_.dialogs.Message(u"The Bitname file for " + device_ + u" already exists.\rContinue anyway?",
                                   MsgKind::Information, MsgButtons::YesNo) == MsgAnswer::Yes;
}

void MainPresenter::ClearRunResult() {
  view_.ShowRunStatus({});
  lastFile_.clear();
  deviceOutcomes_.clear();
  view_.ClearResult();
}

bool MainPresenter::Run() {
  wroteFile_ = false;
  if (device_.empty()) return true;  // no device chosen (or its family left): nothing to run for
  ClearRunResult();
  // Whatever its end, the button stays usable for the next run of the device.
  struct ButtonBack {
    MainPresenter& presenter;
    ~ButtonBack() {
      if (!presenter.device_.empty()) presenter.ReadyButton();
    }
  } buttonBack{*this};
  if (!ConfirmDespiteInstalledFile()) return EndCancelled();
  // The older way: a run without documents in the field asks for them.
  if (documents_.empty() && services_.arguments.empty()) AskForDatasheet();
  if (documents_.empty()) return EndCancelled();

  GenerationRequest request = RequestOfRun();
  request.device = device_;
  // Before anything is read: the BitName file must be none of the files the run reads.
  if (!DeviceNameError(device_))
    if (auto clash = OutputClash(BitNameFilePath(outputFolder_, NormaliseDeviceName(device_)), "the BitName file",
                                 InputsOf(request)))
      return EndNotWritten(FromUtf8(clash->message));
  ReadPdfsUnderProgress(services_.dialogs, request);
  button_.enabled = false;  // while the datasheet is read
  ShowButton();
  const Expected<GenerationResult, GenerationError> outcome = Generate(request);
  if (!outcome && outcome.error().kind == GenerationErrorKind::Cancelled) return EndCancelled();
  const GenerationResult* result = outcome ? &outcome.value() : nullptr;
  bool writeAsked = false;  // the user has said Yes to writing a refused datasheet's file
  if (!result) {
    const GenerationError& error = outcome.error();
    if (error.kind != GenerationErrorKind::NotADatasheet || !error.refused) {
      u16 reason = FromUtf8(error.message);
      if (error.kind == GenerationErrorKind::MissingInput)
        if (const u16 hint = DidYouMean(request.includeFolder, NormaliseDeviceName(device_)); !hint.empty())
          reason += u"; " + hint;
      return EndNotWritten(reason);
    }
    if (services_.dialogs.Message(FromUtf8(error.message) + u"\r\nWrite it anyway?", MsgKind::Information,
                                  MsgButtons::YesNoDefaultNo) != MsgAnswer::Yes)
      return EndCancelled();
    result = error.refused.get();
    writeAsked = true;
  }
  const std::filesystem::path file = BitNameFilePath(outputFolder_, result->device);
  // A file that would be replaced is asked about even after Yes to a refused datasheet: that Yes did not see it.
  if (const std::optional<RunDoubt> doubt = DoubtAbout(*result, file); doubt && (!writeAsked || doubt->existing))
    if (services_.dialogs.Message(DoubtQuestion(*doubt, file), MsgKind::Information, MsgButtons::YesNoDefaultNo) !=
        MsgAnswer::Yes)
      return EndCancelled();
  u16 copied = u"The BitName file will be copied to the specified save location " + outputFolder_;
  for (const std::string& note : result->coverage.datasheetNotes) copied += u"\r\n\r\n" + FromUtf8(note);
  // Only OK writes: Cancel, Escape and the close box leave the folder as it was.
  if (services_.dialogs.Message(copied, MsgKind::Plain, MsgButtons::OkCancel) != MsgAnswer::Ok) return EndCancelled();
  const bool replacing = FileExists(file);
  if (std::optional<GenerationError> failed = SaveBitNameFile(result->lines, file, services_.codepage))
    return EndNotWritten(FromUtf8(failed->message) +
                         (replacing ? u"; the earlier " + FromPath(file.filename()) + u" is left as it was" : u""));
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

bool MainPresenter::EndCancelled() {
  ReadyButton();
  view_.ShowRunStatus(u16(captions::kCancelledLine));
  return false;
}

bool MainPresenter::EndNotWritten(const u16& reason) {
  ShowError(ToUtf8(reason));
  ReadyButton();
  view_.ShowRunStatus(captions::NotWrittenLine(reason));
  return false;
}

void MainPresenter::ReadyButton() {
  button_ = {true, true,
             severalDevices_.size() > 1 ? captions::WriteSeveralButton(severalDevices_.size())
                                        : captions::WriteButton(device_)};  // the next run may start at once
  ShowButton();
}

void MainPresenter::ShowSavedFile(const std::filesystem::path& file, const Coverage& coverage) {
  SavedFileSummary summary = SummaryOf(coverage);
  summary.file = FromPath(file);
  summary.folder = outputFolder_;
  view_.ShowSavedFile(summary);
}

SavedFileSummary MainPresenter::SummaryOf(const Coverage& coverage) {
  SavedFileSummary summary;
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
  return summary;
}

}  // namespace vxt
