// The device catalogue as the user drives it: a family lists its devices from the
// include folder (or says inside the list that it has none, and where it looked),
// and clears the device chosen before; a device brings up the generate button.
#include "presenter/main_presenter.h"

namespace vxt {

void MainPresenter::FamilyChosen(std::optional<std::size_t> row) {
  Guarded([&] {
    // The device of another family is no target any more: nothing runs until a device of this one is chosen.
    devices_.clear();
    device_.clear();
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
  device_ = devices_[*row].name;
  button_ = {true, true, device_};
  ShowButton();
  view_.SetOpenDatasheetEnabled(false);
}

void MainPresenter::DeviceDoubleClicked(std::optional<std::size_t> row) {
  DeviceChosen(row);
  GenerateClicked();
}

void MainPresenter::ShowButton() { view_.SetGenerateButton(button_); }

}  // namespace vxt
