// The result view of the file a run wrote: its registers and bits, narrowed by the
// filter, and its buttons: open the file, open its folder, copy it where the IDE
// reads it.
#include "core/generation.h"
#include "platform/files.h"
#include "presenter/main_presenter.h"

#include <exception>

namespace vxt {

// Emptying deviceOutcomes_ is what sends ShowResultView down its one-file branch, so it has to
// come before that call. The registers are stored unfiltered, so each filter change starts from
// the full list.
void MainPresenter::ShowResultOf(const std::filesystem::path& file, const GenerationResult& result) {
  lastFile_ = file;
  deviceOutcomes_.clear();
  result_ = ResultRegisters(result.lines, result.coverage);
  crossCheck_ = CrossCheckLines(result.coverage.bitCheck);
  ShowResultView();
}

// Redraws from stored state alone: outcomes of a run for several devices win over a single file,
// and with neither the view is left untouched.
void MainPresenter::ShowResultView() {
  if (!deviceOutcomes_.empty()) {
    // Each device keeps its line; the filter narrows its registers.
    std::vector<DeviceOutcomeDisplay> shown = deviceOutcomes_;
    // Narrows the copy; deviceOutcomes_ keeps every register, so a shorter filter can bring rows
    // back.
    for (DeviceOutcomeDisplay& device : shown) device.registers = FilterResult(device.registers, filter_);
    view_.ShowDeviceOutcomes(shown);
    return;
  }
  if (lastFile_.empty()) return;
  // The size passed is the count before filtering: with 40 registers and 3 matches, the view gets
  // 3 rows and the number 40.
  view_.ShowResult({FromPath(lastFile_), FilterResult(result_, filter_), result_.size(), crossCheck_});
}

void MainPresenter::ResultFilterChanged(const u16& filter) {
  // Stored even when there is no result yet, so the next result shown is already narrowed.
  filter_ = filter;
  Guarded([&] { ShowResultView(); });
}

void MainPresenter::OpenFileClicked() {
  if (lastFile_.empty()) return;
  Guarded([&] {
    if (services_.shellOpen(FromPath(lastFile_)) != ShellOpenResult::Opened)
      services_.dialogs.Message(u"No program could open the file " + FromPath(lastFile_), MsgKind::Information);
  });
}

void MainPresenter::CopyToIdeFolderClicked() {
  if (lastFile_.empty()) return;
  Guarded([&] {
    const u16 file = FromPath(lastFile_);
    if (pluginBitnames_.empty()) {
      services_.dialogs.Message(u"The IDE's CompilerBitnames folder is not known: no IDE installation was found.\r\n"
                                u"Copy " + file + u" into that folder by hand.",
                                MsgKind::Information);
      return;
    }
    const std::filesystem::path target = ToPath(pluginBitnames_) / lastFile_.filename();
    const u16 targetText = FromPath(target);
    // The question is asked only when the target exists; any answer but Yes leaves it unchanged.
    if (FileExists(target) &&
        services_.dialogs.Message(FromPath(lastFile_.filename()) + u" is already in the IDE's folder " +
                                      pluginBitnames_ + u"\r\nReplace it?",
                                  MsgKind::Information, MsgButtons::YesNo) != MsgAnswer::Yes)
      return;
    // Caught here so that the message can name both paths for a copy by hand. The source is read
    // completely before the target is written.
    try {
      WriteFileAtomically(target, ReadFileBytes(lastFile_));
    } catch (const std::exception& e) {
      services_.dialogs.Message(u"The file could not be copied into the IDE's folder: " + FromUtf8(e.what()) +
                                    u"\r\nCopy " + file + u" to " + targetText +
                                    u" by hand (the folder may need administrator rights).",
                                MsgKind::Error);
      return;
    }
    services_.dialogs.Message(u"Copied: " + targetText, MsgKind::Information);
  });
}

}  // namespace vxt
