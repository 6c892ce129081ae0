// The main window: family and device lists, the generate button and the menu.
// It holds the program's locations and the selected device, and drives a
// generation run through the core's BnfGeneration; the run's logic stays there.
#pragma once

#include "app/dialogs.h"
#include "common/string_list.h"
#include "common/text.h"
#include "core/generation.h"
#include "dictionaries/sfr_defaults.h"

#include <QMainWindow>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QListWidget;
class QMenu;
class QPushButton;

namespace vxt {

class SettingsStore;
class TfAbout;
class TfHelp;

/// The file-open dialog of the main window: a file name (or mask) and a filter, the chosen file afterwards.
struct OpenDialog {
  u16 FileName;                                  ///< mask before Execute, the chosen file's full path after it
  u16 Filter = u"Converted PDF (*.txt)|*.txt";  ///< "Caption|mask"
  /// Shows the dialog; true when a file was chosen.
  bool Execute(Dialogs& dialogs);
};

/// What the main window needs from outside: the settings store, the dialogs, the command line and the shell.
struct AppContext {
  SettingsStore* store = nullptr;     ///< the registry's replacement
  Dialogs* dialogs = nullptr;         ///< every dialog and message box
  std::vector<u16> args;              ///< command-line arguments, the program name left out
  std::filesystem::path programDir;   ///< folder of the executable: holds the installed "StandardSFR16.txt"
  std::function<int(u16v)> executeFile;  ///< opens a document with its program; ExecuteFile when not set
};

/// The main window.
class TfBNF : public QMainWindow {
  Q_OBJECT
 public:
  /// Caption until the first showing.
  static constexpr const char16_t* kDesignCaption = u"BitNames for the 16 bit devices";
  /// Caption from the first showing on.
  static constexpr const char16_t* kCaption = u"Vexlar\u00AE BitName file creator - 16 bit";
  /// First line of the message shown when the settings cannot be saved at close.
  static constexpr const char16_t* kSettingsNotSaved = u"The window position and the output folder could not be saved:";
  /// Prompt of the output folder dialog.
  static constexpr const char16_t* kFolderPrompt =
      u"Select directory for BitName files. Please do NOT select a directory that needs administrator rights";

  /// Builds the window and runs the start-up steps (FormCreate).
  explicit TfBNF(AppContext context, QWidget* parent = nullptr);
  /// Frees the lists (FormDestroy).
  ~TfBNF() override;

  /// Links the About and Help windows, created after this one.
  void AttachWindows(TfAbout* about, TfHelp* help);

  // --- controls -------------------------------------------------------------
  QListWidget* lbFam;    ///< the five families
  QListWidget* lbType;   ///< devices of the chosen family
  QWidget* Panel1;       ///< bottom panel
  QPushButton* Button1;  ///< the generate button
  OpenDialog OpenDialog1;
  QMenu* File1;
  QAction* OpenConvertedPDF1;
  QAction* N1;
  QAction* Exit1;
  QMenu* Settings1;
  QAction* DirectoryforBitNamefiles1;
  QAction* EditPrivateSFRs1;
  QAction* N2;
  QAction* ReloadPrivatefiles1;
  QMenu* Help1;
  QAction* Help2;
  QAction* About1;

  // --- state ----------------------------------------------------------------
  u16 sINCPath;        ///< include folder, ending with a separator; empty without the IDE's key
  u16 sVXTBNFPath;     ///< the IDE's folder of installed BitName files, ending with a separator, or empty
  u16 sUserBNFPath;    ///< output folder
  u16 sUserFilesPath;  ///< per-user folder of the private description files
  u16 sGenPath;        ///< working folder at start-up, ending with a separator
  u16 sDevice;         ///< the selected device, upper case, without "P"
  u16 sBNFFile;        ///< the BitName file of the last run
  StringList slDev{StringList::Order::Sorted};  ///< include files of the chosen family, full paths
  bool bFirst = false;  ///< the first-showing work is still to be done

  /// The generation state: tables, slSFR, slBit, slInc3 and fConvPDF.
  BnfGeneration& gen() { return *gen_; }
  /// The default-description table.
  const SfrDefaults& defaults() const { return defaults_; }
  /// True once the program was asked to end (after an unattended run, or when the settings key cannot be made).
  bool TerminateRequested() const { return terminateRequested_; }
  /// The command-line arguments.
  const std::vector<u16>& args() const { return ctx_.args; }

  // --- operations -------------------------------------------------------------
  /// True when the run may go on: no installed BitName file for sDevice, or the user answered Yes.
  bool CheckOriginal();
  /// Makes sure a writable output folder is set, asking when needed; true when one is set afterwards.
  bool CheckUserDir();
  /// Fills slDev with the full paths of the family's include files.
  void GetPPIs(u16v sFam);
  /// Removes from a folder listing every entry that does not contain "/P" + family (upper-cased).
  static void DeleteNonFam(u16v sFam, StringList& theSL);
  /// Sets the Settings menu caption to show the output folder in square brackets.
  void ShowOutputFolder();
  /// Reads the standard description file, then the private one, into the default table.
  void LoadDescriptionFiles();
  /// The folder the standard description file is read from: the working folder, or the program's
  /// folder when the working folder has none.
  u16 StandardFolder() const;

 public slots:
  void lbFamClick();
  void lbTypeClick();
  void lbTypeDblClick();
  /// The generation run; an error is shown in a message box.
  void Button1Click();
  void OpenConvertedPDF1Click();
  void DirectoryforBitNamefiles1Click();
  void EditPrivateSFRs1Click();
  void ReloadPrivatefiles1Click();
  void About1Click();
  void Help2Click();
  void Exit1Click();

 signals:
  /// The program should end as soon as control returns to the event loop.
  void terminateRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void FormCreate();
  void FormShow();
  void FormClose();
  void FormDestroy();
  /// The start-up read of the tool's own settings key.
  void LoadToolKey();
  /// The generation run; false when it failed (no include file), true when it ended otherwise. Throws on file errors.
  bool RunGeneration();
  /// The unattended run of a start with two arguments.
  void UnattendedStart();
  void RequestTerminate();
  /// Runs a handler body; an escaping exception is shown in a message box with its text. False when one escaped.
  bool Guarded(const std::function<void()>& body);
  void ShowError(const std::exception& e);

  AppContext ctx_;
  std::unique_ptr<BnfGeneration> gen_;
  SfrDefaults defaults_;
  TfAbout* fAbout_ = nullptr;
  TfHelp* fHelp_ = nullptr;
  bool terminateRequested_ = false;
};

/// The three windows of the program, created in the order main, About, Help.
struct AppWindows {
  std::unique_ptr<TfBNF> fBNF;
  std::unique_ptr<TfAbout> fAbout;
  std::unique_ptr<TfHelp> fHelp;
  AppWindows();
  ~AppWindows();
  AppWindows(AppWindows&&) noexcept;
};

/// Creates the main window (running its start-up steps), then the About and the Help window.
AppWindows CreateWindows(AppContext context);

}  // namespace vxt
