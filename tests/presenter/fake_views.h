// Stand-ins for the windows the presenter drives: they keep what they were told
// to show, so that a test reads the window's state as a user would see it.
#pragma once

#include "presenter/main_presenter.h"
#include "presenter/main_view.h"
#include "presenter/modal_window_views.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vxt::test {

/// The main window as a set of values.
class FakeMainView : public MainView {
 public:
  std::string title;
  std::vector<std::string> families;
  std::vector<std::string> devices;
  bool listsEnabled = true;
  GenerateButtonState button{false, false, u"(never set)"};
  bool openDatasheetEnabled = true;
  bool reloadEnabled = true;
  bool includeBitsChecked = false;
  bool includeNamesChecked = false;
  std::string outputFolderCaption = "Directory for BitName files...";
  WindowFrame frame{0, 0, 355, 370};   ///< where the platform would put the window
  std::optional<WindowPlace> movedTo;  ///< the last place the presenter moved the window to
  int closes = 0;
  int quits = 0;
  std::optional<SavedFileSummary> savedFile;  ///< the summary the result pane shows, when it shows one
  std::string pane;                    ///< the result pane's first line ("Written: ...", ...); empty: cleared
  std::vector<std::string> panes;      ///< every first line the pane was given, in order ("" for a clearing)
  std::vector<std::string> deviceNote; ///< the note the device list shows in place of devices
  int broughtToFront = 0;
  std::vector<std::string> datasheetField;    ///< the documents of the datasheet field
  std::vector<std::string> recentDatasheets;  ///< the File menu's recent list
  std::optional<std::size_t> familySelected;  ///< the row the presenter selected in the family list
  std::optional<std::size_t> deviceSelected;  ///< the row the presenter selected in the device list
  std::optional<ResultDisplay> result;        ///< the result view, while shown
  std::vector<DeviceOutcomeDisplay> deviceOutcomes;  ///< the result view of a run for several devices, while shown
  std::vector<WindowFrame> screens;           ///< the screens' usable areas; none: unknown
  MainPresenter* presenter = nullptr;  ///< told of a Close, as a real window's close handling would

  void SetTitle(const u16& caption) override { title = ToUtf8(caption); }
  void SetFamilies(const std::vector<u16>& items) override { families = Texts(items); }
  void SetDevices(const std::vector<u16>& items) override {
    devices = Texts(items);
    deviceNote.clear();
  }
  void ShowDeviceListNote(const std::vector<u16>& lines) override {
    devices.clear();
    deviceNote = Texts(lines);
  }
  void SetListsEnabled(bool enabled) override { listsEnabled = enabled; }
  void SetGenerateButton(const GenerateButtonState& state) override { button = state; }
  void SetOpenDatasheetEnabled(bool enabled) override { openDatasheetEnabled = enabled; }
  void SetReloadEnabled(bool enabled) override { reloadEnabled = enabled; }
  void SetIncludeBitsChecked(bool checked) override { includeBitsChecked = checked; }
  void SetIncludeNamesChecked(bool checked) override { includeNamesChecked = checked; }
  void SetOutputFolderCaption(const u16& caption) override { outputFolderCaption = ToUtf8(caption); }
  void MoveTo(int left, int top) override {
    movedTo = WindowPlace{left, top};
    frame.left = left;
    frame.top = top;
  }
  WindowFrame Frame() const override { return frame; }
  void ShowSavedFile(const SavedFileSummary& summary) override {
    savedFile = summary;
    Pane("Written: " + ToUtf8(summary.file));
  }
  void ShowRunStatus(const u16& line) override {
    savedFile.reset();
    Pane(ToUtf8(line));
  }
  void ResizeTo(int width, int height) override {
    frame.width = width;
    frame.height = height;
  }
  std::vector<WindowFrame> Screens() const override { return screens; }
  void SetDatasheetField(const std::vector<u16>& documents) override { datasheetField = Texts(documents); }
  void SetRecentDatasheets(const std::vector<u16>& files) override { recentDatasheets = Texts(files); }
  void SelectFamily(std::optional<std::size_t> row) override { familySelected = row; }
  void SelectDevice(std::optional<std::size_t> row) override { deviceSelected = row; }
  void ShowResult(const ResultDisplay& shown) override { result = shown; }
  void ShowDeviceOutcomes(const std::vector<DeviceOutcomeDisplay>& shown) override { deviceOutcomes = shown; }
  void ClearResult() override {
    result.reset();
    deviceOutcomes.clear();
  }
  void BringToFront() override { ++broughtToFront; }
  void Close() override {
    ++closes;
    if (presenter) presenter->Closing();
  }
  void Quit() override { ++quits; }

  /// The row of a device in the list; fails the test when it is not there.
  std::size_t DeviceRow(const std::string& device) const {
    for (std::size_t i = 0; i < devices.size(); ++i)
      if (devices[i] == device) return i;
    ADD_FAILURE() << "no device " << device << " in the list";
    return devices.size();
  }

 private:
  void Pane(std::string line) {
    pane = line;
    panes.push_back(std::move(line));
  }
  static std::vector<std::string> Texts(const std::vector<u16>& items) {
    std::vector<std::string> texts;
    for (const u16& item : items) texts.push_back(ToUtf8(item));
    return texts;
  }
};

/// The About or the Help window: its size, where it was put and how often it was shown.
template <class View>
class FakeModalWindow : public View {
 public:
  WindowSize size;
  std::optional<WindowPlace> shownAt;  ///< where it was when it was last shown
  int showings = 0;

  WindowSize OuterSize() const override { return size; }
  void MoveTo(int left, int top) override { place_ = WindowPlace{left, top}; }
  void ShowModal() override {
    ++showings;
    shownAt = place_;
  }

 private:
  std::optional<WindowPlace> place_;
};

/// The About window.
class FakeAboutView : public FakeModalWindow<AboutView> {
 public:
  FakeAboutView() { size = {316, 60}; }
  std::string programLine;
  void SetProgramLine(const u16& text) override { programLine = ToUtf8(text); }
};

/// The Help window.
class FakeHelpView : public FakeModalWindow<HelpView> {
 public:
  FakeHelpView() { size = {651, 339}; }
  u16 text;
  void SetText(const u16& help) override { text = help; }
};

}  // namespace vxt::test
