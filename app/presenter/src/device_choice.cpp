// The device catalogue as the user drives it: a family lists its devices from the
// include folder (or says inside the list that it has none, and where it looked),
// and clears the device chosen before with its documents; a device brings up the
// write button and the documents last used for it.
#include "presenter/captions.h"
#include "presenter/main_presenter.h"
#include "presenter/remembered.h"

namespace vxt {

void MainPresenter::FamilyChosen(std::optional<std::size_t> row) {
  familyRow_ = row && *row < kDeviceFamilies.size() ? row : std::nullopt;
  Guarded([&] {
    // The device of another family is no target any more: nothing runs until a device of this one is chosen.
    devices_.clear();
    if (!device_.empty()) {
      // Its documents were that device's: the field waits for this family's device and its own.
      documents_.clear();
      view_.SetDatasheetField(documents_);
    }
    device_.clear();
    severalDevices_.clear();
    button_ = {};
    ShowButton();
    view_.SetDevices({});
    if (!row || *row >= kDeviceFamilies.size()) return;
    const u16v family = kDeviceFamilies[*row];
    const std::vector<std::filesystem::path> files = FamilyIncludeFiles(includeFolder_, family);
    if (files.empty()) {
      view_.ShowDeviceListNote({u"No include files of the family " + u16(family) + u" in", includeFolder_.empty()
                                                                                          ? u16(u"(no include folder)")
                                                                                          : includeFolder_});
      return;
    }
    devices_ = FamilyDevices(files, family);
    std::vector<u16> names;
    for (const CatalogueDevice& device : devices_) names.push_back(device.name);
    view_.SetDevices(names);
  });
}

void MainPresenter::DeviceChosen(std::optional<std::size_t> row) {
  if (!row || *row >= devices_.size()) return;
  severalDevices_.clear();
  const bool hadDevice = !device_.empty();
  device_ = devices_[*row].name;
  button_ = {true, true, captions::WriteButton(device_)};
  ShowButton();
  if (hadDevice || documents_.empty()) {
    // The documents last used for this device, those still there.
    documents_.clear();
    Guarded([&] {
      for (u16& document : RememberedDocuments(services_.store, device_))
        if (FileExists(ToPath(document))) documents_.push_back(std::move(document));
    });
  } else {
    // Documents chosen before any device are this device's now.
    Guarded([&] { RememberDocuments(services_.store, device_, documents_); });
  }
  view_.SetDatasheetField(documents_);
}

void MainPresenter::DevicesChosen(const std::vector<std::size_t>& rows) {
  std::vector<std::size_t> valid;
  for (const std::size_t row : rows)
    if (row < devices_.size()) valid.push_back(row);
  if (valid.size() <= 1) {
    DeviceChosen(valid.empty() ? std::nullopt : std::optional<std::size_t>(valid.front()));
    return;
  }
  // The first device brings its documents when none were chosen; they serve every device of the run.
  if (device_.empty()) DeviceChosen(valid.front());
  severalDevices_.clear();
  for (const std::size_t row : valid) severalDevices_.push_back(devices_[row].name);
  button_ = {true, true, captions::WriteSeveralButton(severalDevices_.size())};
  ShowButton();
}

void MainPresenter::DeviceDoubleClicked(std::optional<std::size_t> row) {
  DeviceChosen(row);
  GenerateClicked();
}

void MainPresenter::ShowButton() { view_.SetGenerateButton(button_); }

}  // namespace vxt
