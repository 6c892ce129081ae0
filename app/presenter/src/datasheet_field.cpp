// The datasheet field: documents chosen in the file dialog, dropped on the window or
// taken from the recent list fill it and are remembered for the device; documents
// chosen before any device propose the device they name.
#include "core/generation.h"
#include "platform/files.h"
#include "presenter/device_guess.h"
#include "presenter/main_presenter.h"
#include "presenter/remembered.h"
#include "read_under_progress.h"

namespace vxt {

namespace {

/// Lines of a datasheet's text that count as its first pages.
constexpr size_t kFirstPagesLines = 400;

}  // namespace

void MainPresenter::DatasheetDropped(const u16& file) { DatasheetsDropped({file}); }

void MainPresenter::DatasheetsDropped(const std::vector<u16>& files) {
  if (unattended_ || files.empty()) return;
  Guarded([&] {
    TakeDocuments(files);
    // Asked after TakeDocuments, which may have proposed a device. If none was found, the
    // documents stay in the field and DeviceChosen remembers them for the first device chosen.
    if (device_.empty())
      services_.dialogs.Message(u"Choose a device first: the dropped file is read as the datasheet of the device "
                                u"chosen in the list.",
                                MsgKind::Information);
  });
}

void MainPresenter::RecentDatasheetChosen(std::size_t row) {
  if (row >= recent_.size()) return;
  Guarded([&] { TakeDocuments({recent_[row]}); });
}

// Every way of filling the field ends here. An empty list, as from a cancelled dialog, changes
// nothing; proposeDevice is false within a run, whose device must not change.
void MainPresenter::TakeDocuments(std::vector<u16> files, bool proposeDevice) {
  if (files.empty()) return;
  // Must come before documents_ is set: DeviceChosen may load the documents remembered for the
  // proposed device, and the new files then replace them.
  if (device_.empty() && proposeDevice) ProposeDevice(files.front());
  documents_ = std::move(files);
  view_.SetDatasheetField(documents_);
  const u16 folder = FromPath(ToPath(documents_.front()).parent_path());
  services_.dialogs.StartFileDialogsIn(folder);
  Guarded([&] { RememberDocuments(services_.store, device_, documents_); });
  // When the store cannot be written, AddRecentDatasheet throws before the assignment and recent_
  // keeps its earlier list.
  Guarded([&] { recent_ = AddRecentDatasheet(services_.store, documents_.front()); });
  view_.SetRecentDatasheets(recent_);
}

// Goes through all families, since devices_ holds only those of the family chosen.
std::vector<u16> MainPresenter::IncludeFolderDevices() {
  std::vector<u16> names;
  for (u16v family : kDeviceFamilies)
    for (const CatalogueDevice& d : FamilyDevices(FamilyIncludeFiles(includeFolder_, family), family))
      names.push_back(d.name);
  return names;
}

u16 MainPresenter::FirstPagesText(const u16& datasheet) {
  GenerationRequest request;
  request.datasheet = ToPath(datasheet);
  request.documentReader = services_.documentReader;
  request.codepage = services_.codepage;
  request.pdf = services_.pdf;
  ReadPdfsUnderProgress(services_.dialogs, request);
  const Expected<std::string, GenerationError> text = DatasheetText(request);
  // A failed or cancelled reading only means that no device is proposed; no error is shown for it.
  if (!text) return {};
  size_t end = 0;
  for (size_t lines = 0; end != std::string::npos && lines < kFirstPagesLines; ++lines)
    end = text.value().find('\n', end == 0 ? 0 : end + 1);
  return FromUtf8(text.value().substr(0, end));
}

void MainPresenter::ProposeDevice(const u16& datasheet) {
  const std::vector<u16> devices = IncludeFolderDevices();
  if (devices.empty()) return;
  const u16 fileName = FromPath(ToPath(datasheet).filename());
  std::optional<u16> named = GuessDevice(fileName, u"", devices);
  // The pages, slow to read from a PDF, are needed only when the file name holds no device at all.
  // A name that holds several leaves the choice to the user.
  if (!named && DevicesNamed(fileName, devices).empty()) named = GuessDevice(u"", FirstPagesText(datasheet), devices);
  if (!named) return;
  for (std::size_t row = 0; row < kDeviceFamilies.size(); ++row) {
    const u16v family = kDeviceFamilies[row];
    const std::vector<CatalogueDevice> members = FamilyDevices(FamilyIncludeFiles(includeFolder_, family), family);
    for (std::size_t d = 0; d < members.size(); ++d) {
      if (members[d].name != *named) continue;
      // The family goes first because FamilyChosen refills devices_, which DeviceChosen indexes
      // with d. The row fits, as both lists come from the same FamilyDevices call.
      ChooseFamilyRow(row);
      view_.SelectDevice(d);
      DeviceChosen(d);
      return;
    }
  }
}

// The view does not report a selection made by the presenter, so FamilyChosen is called here as
// well.
void MainPresenter::ChooseFamilyRow(std::size_t row) {
  view_.SelectFamily(row);
  FamilyChosen(row);
}

// Brings back the recent list, then the family and device of the last close. A device no longer
// listed leaves only its family selected; one that is found gets its documents back through
// DeviceChosen.
void MainPresenter::RestoreChoice() {
  recent_ = RecentDatasheets(services_.store);
  view_.SetRecentDatasheets(recent_);
  if (!recent_.empty()) services_.dialogs.StartFileDialogsIn(FromPath(ToPath(recent_.front()).parent_path()));
  const RememberedWindow remembered = LoadRememberedWindow(services_.store);
  for (std::size_t row = 0; row < kDeviceFamilies.size(); ++row) {
    if (kDeviceFamilies[row] != remembered.family) continue;
    ChooseFamilyRow(row);
    for (std::size_t d = 0; d < devices_.size(); ++d) {
      if (devices_[d].name != remembered.device) continue;
      view_.SelectDevice(d);
      DeviceChosen(d);
    }
  }
}

}  // namespace vxt
