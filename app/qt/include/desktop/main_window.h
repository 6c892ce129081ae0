// The main window in Qt Widgets: the family and device lists under their labels,
// the summary of the file written, the generate button on the bottom panel and the
// menu, in layouts that follow the window's size. It shows what the presenter tells
// it (MainView) and reports every event to the presenter, a datasheet dropped on it
// included.
#pragma once

#include "presenter/main_view.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace vxt {

class MainPresenter;

/// The main window.
class MainWindow : public QMainWindow, public MainView {
  Q_OBJECT
 public:
  /// Builds the widgets; no event reaches a presenter before Connect.
  explicit MainWindow(QWidget* parent = nullptr);

  /// Sends the window's events to the presenter from now on.
  void Connect(MainPresenter& presenter);

  QLabel* familyLabel;
  QLabel* deviceLabel;
  QListWidget* familyList;
  QListWidget* deviceList;
  QWidget* savedFilePane;  ///< hidden until a run has ended, and while one runs
  QLabel* savedFileLabel;
  QLabel* datasheetLabel;
  QLineEdit* datasheetField;  ///< the documents for the device, the datasheet first
  QPushButton* browseButton;
  QWidget* resultPane;  ///< hidden until a run has written its file
  QLabel* filterLabel;
  QLineEdit* filterField;
  QLabel* resultHeading;
  QTreeWidget* resultTree;  ///< registers, each unfolding to its bits
  QLabel* crossCheckLabel;
  QPushButton* openFileButton;
  QPushButton* openFolderButton;
  QPushButton* copyToIdeButton;
  QWidget* bottomPanel;
  QPushButton* generateButton;
  QMenu* fileMenu;
  QAction* openDatasheetAction;
  QAction* saveDatasheetTextAction;
  QMenu* recentMenu;  ///< the recent datasheets, the latest first
  QAction* exitAction;
  QMenu* settingsMenu;
  QAction* outputFolderAction;
  QAction* editPrivateAction;
  QAction* reloadPrivateAction;
  QAction* includeBitsAction;
  QAction* includeNamesAction;
  QMenu* helpMenu;
  QAction* helpAction;
  QAction* aboutAction;

  void SetTitle(const u16& caption) override;
  void SetFamilies(const std::vector<u16>& families) override;
  void SetDevices(const std::vector<u16>& devices) override;
  void SetListsEnabled(bool enabled) override;
  void SetGenerateButton(const GenerateButtonState& state) override;
  void SetOpenDatasheetEnabled(bool enabled) override;
  void SetReloadEnabled(bool enabled) override;
  void SetIncludeBitsChecked(bool checked) override;
  void SetIncludeNamesChecked(bool checked) override;
  void SetOutputFolderCaption(const u16& caption) override;
  void ShowSavedFile(const SavedFileSummary& summary) override;
  void ShowRunStatus(const u16& line) override;
  void ShowDeviceListNote(const std::vector<u16>& lines) override;
  void SetDatasheetField(const std::vector<u16>& documents) override;
  void SetRecentDatasheets(const std::vector<u16>& files) override;
  void SelectFamily(std::optional<std::size_t> row) override;
  void SelectDevice(std::optional<std::size_t> row) override;
  void ShowResult(const ResultDisplay& result) override;
  void ShowDeviceOutcomes(const std::vector<DeviceOutcomeDisplay>& outcomes) override;
  void ClearResult() override;
  void BringToFront() override;
  void MoveTo(int left, int top) override;
  void ResizeTo(int width, int height) override;
  std::vector<WindowFrame> Screens() const override;
  WindowFrame Frame() const override;
  void Close() override;
  void Quit() override;

 signals:
  /// The program should end as soon as control returns to the event loop.
  void quitRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  /// Shows the result view and its buttons: those of one file, or, for several devices, their folder's.
  void ShowResultPane(bool oneFile);
  void FillList(QListWidget* list, const std::vector<u16>& items);
  static void Select(QListWidget* list, std::optional<std::size_t> row);

  MainPresenter* presenter_ = nullptr;
};

}  // namespace vxt
