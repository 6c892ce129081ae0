#include "desktop/main_window.h"

#include "desktop/fonts.h"
#include "desktop/qt_text.h"
#include "presenter/captions.h"
#include "presenter/main_presenter.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include <optional>

namespace vxt {

namespace {

/// Height of every list item.
constexpr int kItemHeight = 13;
/// Width of the family list.
constexpr int kFamilyListWidth = 137;
/// Height of the family list.
constexpr int kFamilyListHeight = 73;
/// Height of the generate button.
constexpr int kButtonHeight = 25;

/// A menu caption shows "&" as itself, not as a shortcut mark.
QString MenuText(const u16& s) { return Q(s).replace(QLatin1Char('&'), QStringLiteral("&&")); }

QAction* NewAction(QMenu* menu, const char* name, u16v caption) {
  QAction* action = menu->addAction(Q(caption));
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

void NewSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); }

/// The one local file of a drag, or the empty text.
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile()) return {};
  const QString file = data->urls().first().toLocalFile();
  return QFileInfo(file).isFile() ? file : QString();
}

/// The selected row of a list, or nothing.
std::optional<std::size_t> SelectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return static_cast<std::size_t>(list->row(selected.first()));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("mainWindow"));
  setFont(PixelFont(kWindowFontPx));

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("clientArea"));
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  client->setPalette(palette);
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  familyLabel = new QLabel(QStringLiteral("&Family"), client);
  familyLabel->setObjectName(QStringLiteral("familyLabel"));
  deviceLabel = new QLabel(QStringLiteral("&Device"), client);
  deviceLabel->setObjectName(QStringLiteral("deviceLabel"));

  familyList = new QListWidget(client);
  familyList->setObjectName(QStringLiteral("familyList"));
  familyList->setFixedSize(kFamilyListWidth, kFamilyListHeight);
  familyLabel->setBuddy(familyList);

  deviceList = new QListWidget(client);
  deviceList->setObjectName(QStringLiteral("deviceList"));
  deviceList->setSortingEnabled(false);
  deviceList->setMinimumHeight(kFamilyListHeight);
  deviceList->viewport()->installEventFilter(this);
  deviceList->installEventFilter(this);  // Enter starts a run
  deviceLabel->setBuddy(deviceList);

  savedFilePane = new QWidget(client);
  savedFilePane->setObjectName(QStringLiteral("savedFilePane"));
  savedFileLabel = new QLabel(savedFilePane);
  savedFileLabel->setObjectName(QStringLiteral("savedFileLabel"));
  savedFileLabel->setWordWrap(true);
  savedFileLabel->setTextFormat(Qt::PlainText);
  savedFileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  openFolderButton = new QPushButton(Q(captions::kOpenFolderButton), savedFilePane);
  openFolderButton->setObjectName(QStringLiteral("openFolderButton"));
  auto* paneLayout = new QHBoxLayout(savedFilePane);
  paneLayout->setContentsMargins(0, 0, 0, 0);
  paneLayout->addWidget(savedFileLabel, 1);
  paneLayout->addWidget(openFolderButton, 0, Qt::AlignVCenter);
  savedFilePane->setVisible(false);

  bottomPanel = new QWidget(client);
  bottomPanel->setObjectName(QStringLiteral("bottomPanel"));
  bottomPanel->setFixedHeight(kButtonHeight);
  generateButton = new QPushButton(bottomPanel);
  generateButton->setObjectName(QStringLiteral("generateButton"));
  generateButton->setFixedHeight(kButtonHeight);
  generateButton->setVisible(false);
  auto* panelLayout = new QHBoxLayout(bottomPanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(generateButton);

  // The family list keeps its size at the top left; the device list, the summary and the button take the rest.
  auto* grid = new QGridLayout(client);
  grid->setContentsMargins(8, 6, 11, 3);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  grid->addWidget(familyLabel, 0, 0);
  grid->addWidget(deviceLabel, 0, 1);
  grid->addWidget(familyList, 1, 0, Qt::AlignTop);
  grid->addWidget(deviceList, 1, 1);
  grid->addWidget(savedFilePane, 2, 0, 1, 2);
  grid->addWidget(bottomPanel, 3, 1);
  grid->setColumnMinimumWidth(0, kFamilyListWidth);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);

  setAcceptDrops(true);  // a datasheet dropped on the window is read for the chosen device

  fileMenu = menuBar()->addMenu(Q(captions::kFileMenu));
  fileMenu->setObjectName(QStringLiteral("fileMenu"));
  openDatasheetAction = NewAction(fileMenu, "openDatasheetAction", captions::kOpenDatasheetItem);
  openDatasheetAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  saveDatasheetTextAction = NewAction(fileMenu, "saveDatasheetTextAction", captions::kSaveDatasheetTextItem);
  NewSeparator(fileMenu, "fileSeparator");
  exitAction = NewAction(fileMenu, "exitAction", captions::kExitItem);
  exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  settingsMenu = menuBar()->addMenu(Q(captions::kSettingsMenu));
  settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
  outputFolderAction = NewAction(settingsMenu, "outputFolderAction", captions::kOutputFolderItem);
  editPrivateAction = NewAction(settingsMenu, "editPrivateAction", captions::kEditPrivateItem);
  NewSeparator(settingsMenu, "settingsSeparator");
  reloadPrivateAction = NewAction(settingsMenu, "reloadPrivateAction", captions::kReloadPrivateItem);
  NewSeparator(settingsMenu, "includeBitsSeparator");
  includeBitsAction = NewAction(settingsMenu, "includeBitsAction", captions::kIncludeBitsItem);
  includeBitsAction->setCheckable(true);
  includeNamesAction = NewAction(settingsMenu, "includeNamesAction", captions::kIncludeNamesItem);
  includeNamesAction->setCheckable(true);
  helpMenu = menuBar()->addMenu(Q(captions::kHelpMenu));
  helpMenu->setObjectName(QStringLiteral("helpMenu"));
  helpAction = NewAction(helpMenu, "helpAction", captions::kHelpItem);
  helpAction->setShortcut(QKeySequence(Qt::Key_F1));
  aboutAction = NewAction(helpMenu, "aboutAction", captions::kAboutItem);

  // Keyboard focus order: device list, family list, bottom panel.
  setTabOrder(deviceList, familyList);
  setTabOrder(familyList, generateButton);

  // Client area 347 x 329 below the menu bar.
  resize(347, 329 + menuBar()->sizeHint().height());
}

void MainWindow::Connect(MainPresenter& presenter) {
  presenter_ = &presenter;
  MainPresenter* p = &presenter;
  connect(familyList, &QListWidget::itemSelectionChanged, this, [this, p] { p->FamilyChosen(SelectedRow(familyList)); });
  connect(deviceList, &QListWidget::itemSelectionChanged, this, [this, p] { p->DeviceChosen(SelectedRow(deviceList)); });
  connect(generateButton, &QPushButton::clicked, this, [p] { p->GenerateClicked(); });
  connect(openFolderButton, &QPushButton::clicked, this, [p] { p->OpenOutputFolderClicked(); });
  connect(openDatasheetAction, &QAction::triggered, this, [p] { p->OpenDatasheetClicked(); });
  connect(saveDatasheetTextAction, &QAction::triggered, this, [p] { p->SaveDatasheetTextClicked(); });
  connect(exitAction, &QAction::triggered, this, [p] { p->ExitClicked(); });
  connect(outputFolderAction, &QAction::triggered, this, [p] { p->OutputFolderClicked(); });
  connect(editPrivateAction, &QAction::triggered, this, [p] { p->EditPrivateClicked(); });
  connect(reloadPrivateAction, &QAction::triggered, this, [p] { p->ReloadPrivateClicked(); });
  connect(includeBitsAction, &QAction::triggered, this, [p] { p->IncludeBitsClicked(); });
  connect(includeNamesAction, &QAction::triggered, this, [p] { p->IncludeNamesClicked(); });
  connect(helpAction, &QAction::triggered, this, [p] { p->HelpClicked(); });
  connect(aboutAction, &QAction::triggered, this, [p] { p->AboutClicked(); });
}

void MainWindow::FillList(QListWidget* list, const std::vector<u16>& items) {
  const QSignalBlocker quiet(list);  // filling is no choice of the user's
  list->clear();
  for (const u16& text : items) {
    auto* item = new QListWidgetItem(Q(text), list);
    item->setSizeHint(QSize(0, kItemHeight));
  }
}

void MainWindow::SetTitle(const u16& caption) { setWindowTitle(Q(caption)); }

void MainWindow::SetFamilies(const std::vector<u16>& families) { FillList(familyList, families); }

void MainWindow::SetDevices(const std::vector<u16>& devices) { FillList(deviceList, devices); }

void MainWindow::SetListsEnabled(bool enabled) {
  familyList->setEnabled(enabled);
  deviceList->setEnabled(enabled);
}

void MainWindow::SetGenerateButton(const GenerateButtonState& state) {
  generateButton->setVisible(state.visible);
  generateButton->setEnabled(state.enabled);
  generateButton->setText(Q(state.caption));
}

void MainWindow::SetOpenDatasheetEnabled(bool enabled) { openDatasheetAction->setEnabled(enabled); }

void MainWindow::SetReloadEnabled(bool enabled) { reloadPrivateAction->setEnabled(enabled); }

void MainWindow::SetIncludeBitsChecked(bool checked) { includeBitsAction->setChecked(checked); }

void MainWindow::SetIncludeNamesChecked(bool checked) { includeNamesAction->setChecked(checked); }

void MainWindow::SetOutputFolderCaption(const u16& caption) { outputFolderAction->setText(MenuText(caption)); }

void MainWindow::ShowSavedFile(const SavedFileSummary& summary) {
  const QString file = Q(summary.file);
  savedFileLabel->setText(Q(captions::WrittenLine(summary.file)) + QLatin1Char('\n') + Q(captions::CountsLine(summary)));
  savedFileLabel->setToolTip(file);
  openFolderButton->setToolTip(Q(summary.folder));
  openFolderButton->setVisible(true);
  savedFilePane->setVisible(true);
}

void MainWindow::ShowRunStatus(const u16& line) {
  savedFileLabel->setText(Q(line));
  savedFileLabel->setToolTip({});
  openFolderButton->setVisible(false);
  savedFilePane->setVisible(!line.empty());
}

void MainWindow::ShowDeviceListNote(const std::vector<u16>& lines) {
  FillList(deviceList, lines);
  for (int i = 0; i < deviceList->count(); ++i) deviceList->item(i)->setFlags(Qt::NoItemFlags);  // never chosen
}

void MainWindow::BringToFront() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void MainWindow::MoveTo(int left, int top) { move(left, top); }

WindowFrame MainWindow::Frame() const {
  const QRect frame = frameGeometry();
  return {frame.left(), frame.top(), frame.width(), frame.height()};
}

void MainWindow::Close() { close(); }

void MainWindow::Quit() { emit quitRequested(); }

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous()) return;
  if (!focusWidget()) deviceList->setFocus();  // the first control of the focus order
  if (presenter_) presenter_->Shown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (presenter_) presenter_->Closing();
  QMainWindow::closeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == deviceList->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && deviceList->isEnabled() && presenter_) {
    // The list handles the double click first; then the run starts, as a press of the button would.
    QMetaObject::invokeMethod(
        this, [this] { presenter_->DeviceDoubleClicked(SelectedRow(deviceList)); }, Qt::QueuedConnection);
  } else if (watched == deviceList && event->type() == QEvent::KeyPress && presenter_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && deviceList->isEnabled()) {
      presenter_->DeviceDoubleClicked(SelectedRow(deviceList));  // as a double click on the selected device
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString file = DroppedFile(event->mimeData());
  if (file.isEmpty() || !presenter_) return;
  event->acceptProposedAction();
  // The run may show dialogs: it starts once the drop has ended.
  QMetaObject::invokeMethod(this, [this, file] { presenter_->DatasheetDropped(FromQ(file)); }, Qt::QueuedConnection);
}

}  // namespace vxt
