// The desktop program's main window without any toolkit: the start-up steps,
// the first showing (output folder check, the unattended two-argument run), the
// device catalogue, the generate button, the generation run with its dialogs,
// the Settings and Help menus, and the settings saved at close. It drives a
// MainView, the About and Help views and the Dialogs; the window reports its
// events by calling the handlers below.
#pragma once

#include "common/codepage.h"
#include "common/text.h"
#include "core/coverage.h"
#include "core/device_catalogue.h"
#include "core/generation.h"
#include "core/pdf_text.h"
#include "dictionaries/default_descriptions.h"
#include "platform/files.h"
#include "platform/settings_store.h"
#include "platform/shell_open.h"
#include "presenter/dialogs.h"
#include "presenter/main_view.h"
#include "presenter/modal_window_views.h"
#include "presenter/result_tree.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxt {

class DocumentReader;
struct GenerationResult;

/// What the presenter needs from outside; tests give fakes.
struct PresenterServices {
  /// The services of the running system, with the store and the dialogs given.
  PresenterServices(SettingsStore& settings, Dialogs& dialogBoxes) : store(settings), dialogs(dialogBoxes) {}

  SettingsStore& store;  ///< the registry or its replacement
  Dialogs& dialogs;      ///< every message box and dialog
  std::vector<u16> arguments;                ///< the command-line arguments, the program's name left out
  std::filesystem::path programFolder;       ///< where the program lies: the shipped "StandardSFR16.txt"
  std::function<ShellOpenResult(u16v)> shellOpen = ShellOpen;          ///< opens a document with its program
  std::function<u16()> workingFolder = WorkingFolder;      ///< the current folder, ending with a separator
  std::function<u16()> temporaryFolder = TemporaryFolder;  ///< the temporary folder; empty when there is none
  Codepage codepage = Codepage::SystemDefault();           ///< of the include, description and BitName files
  PdfReadOptions pdf;  ///< how a PDF datasheet is read: its threads, and its reader's limits
  /// Opens the datasheets and reads their text; null: the program's, with its PDF reader module.
  std::shared_ptr<const DocumentReader> documentReader;
};

/// The main window's logic.
class MainPresenter {
 public:
  /// Runs the start-up steps against the view: locations and the tool's key, the per-user folder and its
  /// private files, the menu caption, the description files. A failing step is shown and the next one runs.
  MainPresenter(MainView& view, PresenterServices services);

  /// Links the About and Help windows, created after the main window.
  void AttachWindows(AboutView& about, HelpView& help);
  /// True once the program was asked to end (the tool's key could not be made, or an unattended run ended).
  bool terminateRequested() const { return terminateRequested_; }
  /// The program's exit status: 1 when an unattended start wrote no BitName file, else 0.
  int exitStatus() const { return unattended_ && !wroteFile_ ? 1 : 0; }

  /// Every showing of the main window; the first one checks the output folder and may run unattended.
  void Shown();
  /// The window is closing: saves the window position and the output folder.
  void Closing();

  /// A choice in the family list (row, or nothing selected).
  void FamilyChosen(std::optional<std::size_t> row);
  /// A choice in the device list (row, or nothing selected).
  void DeviceChosen(std::optional<std::size_t> row);
  /// A choice of rows in the device list: one row is DeviceChosen; several make the write button write each
  /// device's file from the same documents.
  void DevicesChosen(const std::vector<std::size_t>& rows);
  /// A double click in the device list: the choice, then a run.
  void DeviceDoubleClicked(std::optional<std::size_t> row);
  /// The generate button: one generation run.
  void GenerateClicked();
  /// A file dropped on the window: as DatasheetsDropped with that one file.
  void DatasheetDropped(const u16& file);
  /// Files dropped on the window: they fill the datasheet field, the datasheet first; with no device chosen, the
  /// device they name is proposed.
  void DatasheetsDropped(const std::vector<u16>& files);
  /// File > one of the recent datasheets (its row in the list): it fills the datasheet field.
  void RecentDatasheetChosen(std::size_t row);
  /// The result view's "Open file": opens the file written with its program.
  void OpenFileClicked();
  /// The result view's "Open folder": opens the output folder.
  void OpenOutputFolderClicked();
  /// The result view's "Copy to IDE folder": copies the file written into the IDE's CompilerBitnames folder.
  void CopyToIdeFolderClicked();
  /// The result view's filter text changed.
  void ResultFilterChanged(const u16& filter);
  /// Another start of the program asked this one to come forward.
  void AnotherStartRequested();

  /// File > "Open Datasheet..." and the field's "Browse…": asks for the datasheet and its documents, which fill
  /// the datasheet field.
  void OpenDatasheetClicked();
  /// File > "Save Datasheet Text...": asks for a datasheet and a file, and writes the datasheet's text as the
  /// scan reads it into that file.
  void SaveDatasheetTextClicked();
  /// File > "Exit".
  void ExitClicked();
  /// Settings > "Directory for BitName files...": asks for the output folder.
  void OutputFolderClicked();
  /// Settings > "Edit Private SFRs": opens the private description file with its program.
  void EditPrivateClicked();
  /// Settings > "Add Bits from the Include File": turns the adding of the include file's bits on or off, and
  /// saves it in the tool's key.
  void IncludeBitsClicked();
  /// Settings > "Bit Names from the Include File": turns the taking of the include file's bit names on or off, and
  /// saves it in the tool's key.
  void IncludeNamesClicked();
  /// Settings > "Reload Private files": reads the description files again.
  void ReloadPrivateClicked();
  /// Help > "Help".
  void HelpClicked();
  /// Help > "About".
  void AboutClicked();

 private:
  void LoadToolKey();
  /// Reads the standard, then the private description file; the number of private descriptions read.
  size_t LoadDescriptionFiles();
  bool CheckUserDir();
  /// Asks for a folder until a writable one is chosen (true) or the dialog is cancelled (false, folder kept).
  bool ChooseOutputFolder();
  void ShowOutputFolder();
  void UnattendedStart();
  bool ConfirmDespiteInstalledFile();
  void AskForDatasheet();
  void SaveDatasheetText();
  /// Clears what the run before showed: the pane, the result view and its file.
  void ClearRunResult();
  bool Run();
  /// The run for the several devices chosen: the documents read once, then each device's file.
  void RunSeveral();
  /// Ends a run that wrote nothing at the user's word: the pane says so, the button is ready again. False.
  bool EndCancelled();
  /// Ends a run whose file could not be made or saved: the error box, the pane's "Not written: ", the button
  /// ready again. False.
  bool EndNotWritten(const u16& reason);
  void ReadyButton();
  std::filesystem::path IncludeFolderOfRun() const;
  /// The request of a run on the documents chosen, with the settings of the window; no device yet.
  GenerationRequest RequestOfRun() const;
  void TakeDocuments(std::vector<u16> files, bool proposeDevice = true);
  void ProposeDevice(const u16& datasheet);
  std::vector<u16> IncludeFolderDevices();
  u16 FirstPagesText(const u16& datasheet);
  void RestoreChoice();
  void ChooseFamilyRow(std::size_t row);
  void ShowResultView();
  void ShowButton();
  void ShowSavedFile(const std::filesystem::path& file, const Coverage& coverage);
  /// The summary of a written file's coverage: its registers by where their descriptions came from, its bit lines.
  static SavedFileSummary SummaryOf(const Coverage& coverage);
  void ShowResultOf(const std::filesystem::path& file, const GenerationResult& result);
  void RequestTerminate();
  /// Runs a step; an escaping exception is shown in an error message box. False when one escaped.
  bool Guarded(const std::function<void()>& body);
  void ShowError(const std::string& message);

  MainView& view_;
  PresenterServices services_;
  AboutView* about_ = nullptr;
  HelpView* help_ = nullptr;

  u16 includeFolder_;    // ending with a separator; empty without the IDE's key
  u16 pluginBitnames_;   // the IDE's folder of installed BitName files, ending with a separator, or empty
  u16 outputFolder_;     // where the BitName files go
  u16 userFilesFolder_;  // per-user folder of the private description files; empty when unknown
  u16 workingFolder_;    // the current folder at start-up, ending with a separator
  u16 device_;           // the chosen device, upper case, without "P"
  std::vector<u16> severalDevices_;  // the devices chosen together, when more than one; else empty
  std::vector<u16> documents_;  // the datasheet (a PDF or its text) and further documents; empty when none chosen
  bool includeBits_ = false;    // each register also gets the include file's bits that no document gives
  bool includeNames_ = false;   // bit lines take the include file's names for their bits
  std::vector<CatalogueDevice> devices_;  // the device list's entries
  std::optional<std::size_t> familyRow_;  // the family chosen
  std::vector<u16> recent_;               // the recent datasheets, the latest first
  std::filesystem::path lastFile_;        // the file the last run wrote; empty when none
  std::vector<ResultRegister> result_;    // its registers
  std::vector<u16> crossCheck_;           // its bit lines against the include file's bits
  std::vector<DeviceOutcomeDisplay> deviceOutcomes_;  // the devices of the last run for several; else empty
  u16 filter_;                            // the result view's filter
  DefaultDescriptions defaults_;
  std::vector<DescriptionFile> descriptionFiles_;  // the files defaults_ was loaded from
  GenerateButtonState button_;
  bool firstShowing_ = false;
  bool terminateRequested_ = false;
  bool unattended_ = false;        // the program was started with a device and a datasheet
  bool wroteFile_ = false;         // the last run wrote its BitName file
};

}  // namespace vxt
