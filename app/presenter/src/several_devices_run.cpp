// A run for several devices of the device list: the documents read once under the
// progress dialog, then each device's scan and file, each with its own refusal and
// doubt. The doubtful devices are written only after Yes to one question that lists
// them (No unless the user says Yes); one device's failure leaves the others be. The
// result view lists every device with its state and unfolds each to its registers.
#include "core/device_names.h"
#include "core/device_set.h"
#include "core/documents_read.h"
#include "core/generation.h"
#include "core/output_clash.h"
#include "core/run_doubt.h"
#include "platform/files.h"
#include "presenter/captions.h"
#include "presenter/main_presenter.h"
#include "read_under_progress.h"

#include <algorithm>
#include <optional>

namespace vxt {

namespace {

/// A device whose scan has ended, before its file is saved.
struct Pending {
  DeviceOutcomeDisplay shown;
  const GenerationResult* result = nullptr;  ///< the file to write; null when there is none
  std::optional<RunDoubt> doubt;
};

}  // namespace

void MainPresenter::RunSeveral() {
  wroteFile_ = false;
  ClearRunResult();
  struct ButtonBack {
    MainPresenter& presenter;
    ~ButtonBack() { presenter.ReadyButton(); }
  } buttonBack{*this};
  if (documents_.empty()) AskForDatasheet();
  if (documents_.empty()) {
    EndCancelled();
    return;
  }

  GenerationRequest request = RequestOfRun();
  // Before anything is read: no device's BitName file may be one of the files the run reads.
  for (const u16& device : severalDevices_)
    if (auto clash = OutputClash(BitNameFilePath(outputFolder_, NormaliseDeviceName(device)), "the BitName file",
                                 InputsOf(request))) {
      EndNotWritten(FromUtf8(clash->message));
      return;
    }
  ReadPdfsUnderProgress(services_.dialogs, request);
  button_.enabled = false;  // while the documents are read
  ShowButton();
  auto read = ReadDocumentsOnce(request);
  if (!read) {
    if (read.error().kind == GenerationErrorKind::Cancelled) {
      EndCancelled();
      return;
    }
    EndNotWritten(FromUtf8(read.error().message));
    return;
  }
  request.documentsRead = read.value();
  const std::vector<Expected<GenerationResult, GenerationError>> outcomes =
      GenerateEach(request, severalDevices_, services_.pdf.threads);

  std::vector<Pending> pending;
  u16 doubtful;  // the doubtful devices, a line each
  for (size_t i = 0; i < outcomes.size(); ++i) {
    Pending p;
    p.shown.device = severalDevices_[i];
    if (!outcomes[i]) {
      const GenerationError& error = outcomes[i].error();
      p.shown.state = error.kind == GenerationErrorKind::NotADatasheet ? u"refused" : u"failed";
      p.shown.detail = FromUtf8(error.message);
    } else {
      p.result = &outcomes[i].value();
      p.doubt = DoubtAbout(*p.result, BitNameFilePath(outputFolder_, p.result->device));
      if (p.doubt) doubtful += u"\r\n  " + p.shown.device + u": " + FromUtf8(p.doubt->reason);
    }
    pending.push_back(std::move(p));
  }
  const bool writeDoubtful =
      !doubtful.empty() &&
      services_.dialogs.Message(u"These devices' files are doubtful:" + doubtful + u"\r\n\r\nWrite them all the same?",
                                MsgKind::Information, MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes;

  std::vector<DeviceOutcomeDisplay> shown;
  for (Pending& p : pending) {
    if (p.result && p.doubt && !writeDoubtful) {
      p.shown.state = u"refused";
      p.shown.detail = FromUtf8(p.doubt->reason);
    } else if (p.result) {
      const std::filesystem::path file = BitNameFilePath(outputFolder_, p.result->device);
      const bool replacing = FileExists(file);
      if (std::optional<GenerationError> failed = SaveBitNameFile(p.result->lines, file, services_.codepage)) {
        p.shown.state = u"failed";
        p.shown.detail = FromUtf8(failed->message) +
                         (replacing ? u"; the earlier " + FromPath(file.filename()) + u" is left as it was" : u"");
      } else {
        wroteFile_ = true;
        p.shown.state = u"written";
        p.shown.detail = captions::CountsLine(SummaryOf(p.result->coverage));
        p.shown.file = FromPath(file);
        p.shown.registers = ResultRegisters(p.result->lines, p.result->coverage);
      }
    }
    shown.push_back(std::move(p.shown));
  }
  const auto written = static_cast<std::size_t>(
      std::count_if(shown.begin(), shown.end(), [](const DeviceOutcomeDisplay& d) { return d.state == u"written"; }));
  view_.ShowRunStatus(captions::SeveralWrittenLine(written, shown.size(), outputFolder_));
  deviceOutcomes_ = std::move(shown);
  ShowResultView();
}

}  // namespace vxt
