// A presenter over a scratch world, with stand-in windows.
#pragma once

#include "fake_views.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace vxt::test {

/// A test of the presenter: the world, the fake windows and a presenter started on them.
class PresenterTest : public ::testing::Test {
 protected:
  TestWorld world;
  FakeMainView view;
  FakeAboutView about;
  FakeHelpView help;
  std::unique_ptr<MainPresenter> presenter;

  /// Starts the program (start-up steps, then the About and Help windows), as its entry does.
  MainPresenter& Start(const std::vector<std::string>& args = {}) {
    view = FakeMainView();
    about = FakeAboutView();
    help = FakeHelpView();
    presenter = std::make_unique<MainPresenter>(view, world.Services(args));
    presenter->AttachWindows(about, help);
    view.presenter = presenter.get();
    return *presenter;
  }

  /// Starts the program and shows the main window (its first showing runs).
  MainPresenter& StartAndShow(const std::vector<std::string>& args = {}) {
    Start(args);
    presenter->Shown();
    return *presenter;
  }

  /// The result view's cross-check as the run's message used to end: each line after a CR LF, the first after two.
  std::string CrossCheckText() const {
    if (!view.result || view.result->crossCheck.empty()) return {};
    std::string text = "\r\n";
    for (const u16& line : view.result->crossCheck) text += "\r\n" + ToUtf8(line);
    return text;
  }

  /// Chooses a family by its text and then a device by its name, as clicks in the two lists would.
  void ChooseDevice(const std::string& family, const std::string& device) {
    std::size_t row = 0;
    while (row < view.families.size() && view.families[row] != family) ++row;
    ASSERT_LT(row, view.families.size()) << "no family " << family;
    presenter->FamilyChosen(row);
    presenter->DeviceChosen(view.DeviceRow(device));
  }
};

}  // namespace vxt::test
