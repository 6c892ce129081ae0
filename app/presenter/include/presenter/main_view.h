// What the main window's presenter asks of a main window: the two lists, the
// generate button, the menu items that change, the caption, the position and
// the end of the program. A Qt window and a native window implement it alike;
// the window reports its events to the presenter (MainPresenter).
#pragma once

#include "common/text.h"
#include "presenter/result_tree.h"
#include "presenter/window_placement.h"

#include <cstddef>
#include <optional>

#include <vector>

namespace vxt {

/// The generate button as it is shown.
struct GenerateButtonState {
  bool visible = false;
  bool enabled = true;
  u16 caption;
  friend bool operator==(const GenerateButtonState&, const GenerateButtonState&) = default;
};

/// What the window shows after a BitName file was written: the file and where its descriptions came from.
struct SavedFileSummary {
  u16 file;    ///< the BitName file written, full path
  u16 folder;  ///< the output folder it lies in
  int registers = 0;        ///< registers of the include file
  int byDatasheet = 0;      ///< described by the datasheet under their own name
  int byGenericFamily = 0;  ///< described through their generic family
  int byDefault = 0;        ///< described by a default description
  int undescribed = 0;      ///< without a description
  int bitLines = 0;         ///< bit lines written
  friend bool operator==(const SavedFileSummary&, const SavedFileSummary&) = default;
};

/// What the result view shows after a run wrote its file.
struct ResultDisplay {
  u16 file;                              ///< the BitName file written, full path
  std::vector<ResultRegister> registers;  ///< those the filter keeps, in file order
  std::size_t allRegisters = 0;          ///< how many the file holds
  std::vector<u16> crossCheck;           ///< the bit lines held against the include file's bits, one line each
  friend bool operator==(const ResultDisplay&, const ResultDisplay&) = default;
};

/// One device of a run for several devices, as the result view lists it.
struct DeviceOutcomeDisplay {
  u16 device;   ///< the device name
  u16 state;    ///< "written", "refused" or "failed"
  u16 detail;   ///< the counts of the file written, or why it was not
  u16 file;     ///< the BitName file written, full path; empty when none
  std::vector<ResultRegister> registers;  ///< the registers of the file written, in file order
  friend bool operator==(const DeviceOutcomeDisplay&, const DeviceOutcomeDisplay&) = default;
};

/// The main window as the presenter drives it.
class MainView {
 public:
  virtual ~MainView() = default;

  /// Sets the window's caption.
  virtual void SetTitle(const u16& caption) = 0;
  /// Fills the family list, nothing selected.
  virtual void SetFamilies(const std::vector<u16>& families) = 0;
  /// Fills the device list in this order, nothing selected; an empty list clears it.
  virtual void SetDevices(const std::vector<u16>& devices) = 0;
  /// Enables or disables the family and the device list together.
  virtual void SetListsEnabled(bool enabled) = 0;
  /// Shows the generate button as given.
  virtual void SetGenerateButton(const GenerateButtonState& state) = 0;
  /// Enables or disables File > "Open Datasheet...".
  virtual void SetOpenDatasheetEnabled(bool enabled) = 0;
  /// Enables or disables Settings > "Reload Private files".
  virtual void SetReloadEnabled(bool enabled) = 0;
  /// Shows Settings > "Add Bits from the Include File" checked or not.
  virtual void SetIncludeBitsChecked(bool /*checked*/) {}
  /// Shows Settings > "Bit Names from the Include File" checked or not.
  virtual void SetIncludeNamesChecked(bool /*checked*/) {}
  /// Sets the caption of Settings > "Directory for BitName files...".
  virtual void SetOutputFolderCaption(const u16& caption) = 0;
  /// Shows, until the next one, the file that a run wrote ("Written: " and its full path) and its counts, with a
  /// way to open its folder.
  virtual void ShowSavedFile(const SavedFileSummary& summary) = 0;
  /// Shows a run's outcome that wrote nothing ("Cancelled: nothing written", "Not written: " and why) in the result
  /// pane in place of what it showed; the empty text clears the pane, as a run's start does.
  virtual void ShowRunStatus(const u16& line) = 0;
  /// Shows a note in the device list in place of any devices, a line per row that cannot be chosen (a family
  /// without include files); the next SetDevices replaces it.
  virtual void ShowDeviceListNote(const std::vector<u16>& lines) = 0;
  /// Shows the documents of the datasheet field, the datasheet first; none empties it.
  virtual void SetDatasheetField(const std::vector<u16>& documents) = 0;
  /// Lists the recent datasheets in the File menu, the latest first; none: the list is empty.
  virtual void SetRecentDatasheets(const std::vector<u16>& files) = 0;
  /// Selects a row of the family list, or none, as a choice would show it; the presenter is not told.
  virtual void SelectFamily(std::optional<std::size_t> row) = 0;
  /// Selects a row of the device list, or none, as a choice would show it; the presenter is not told.
  virtual void SelectDevice(std::optional<std::size_t> row) = 0;
  /// Shows the result view of the file written; its filter text stays as the user typed it.
  virtual void ShowResult(const ResultDisplay& result) = 0;
  /// Shows the result view of a run for several devices: each device with its state, unfolding to its registers.
  virtual void ShowDeviceOutcomes(const std::vector<DeviceOutcomeDisplay>& outcomes) = 0;
  /// Hides the result view: no file of this run yet.
  virtual void ClearResult() = 0;
  /// Brings the window to the front (a second start of the program asked for it).
  virtual void BringToFront() = 0;
  /// Moves the window's outer frame to left, top (screen pixels), unchecked against the screen.
  virtual void MoveTo(int left, int top) = 0;
  /// Gives the window's outer frame this size (screen pixels).
  virtual void ResizeTo(int width, int height) = 0;
  /// The usable areas of the screens, in the units of MoveTo and Frame; none when they are not known.
  virtual std::vector<WindowFrame> Screens() const = 0;
  /// The window's outer frame on the screen.
  virtual WindowFrame Frame() const = 0;
  /// Closes the window as its close box would: the presenter's Closing runs, and the program ends.
  virtual void Close() = 0;
  /// Ends the program as soon as control returns to the event loop, without the close handling.
  virtual void Quit() = 0;
};

}  // namespace vxt
