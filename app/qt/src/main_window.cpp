#include "desktop/main_window.h"

#include "desktop/fonts.h"
#include "desktop/qt_text.h"
#include "presenter/main_presenter.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include <optional>

namespace vxt {

namespace {

/// Height of every list item.
constexpr int kItemHeight = 13;
/// Height of the bottom panel.
constexpr int kPanelHeight = 31;

/// A menu caption shows "&" as itself, not as a shortcut mark.
QString MenuText(const u16& s) { return Q(s).replace(QLatin1Char('&'), QStringLiteral("&&")); }

QAction* NewAction(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

void NewSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); }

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

  familyList = new QListWidget(client);
  familyList->setObjectName(QStringLiteral("familyList"));
  familyList->setGeometry(8, 8, 137, 73);

  deviceList = new QListWidget(client);
  deviceList->setObjectName(QStringLiteral("deviceList"));
  deviceList->setGeometry(151, 8, 185, 289);
  deviceList->setSortingEnabled(false);
  deviceList->viewport()->installEventFilter(this);

  bottomPanel = new QWidget(client);
  bottomPanel->setObjectName(QStringLiteral("bottomPanel"));
  generateButton = new QPushButton(bottomPanel);
  generateButton->setObjectName(QStringLiteral("generateButton"));
  generateButton->setGeometry(151, 2, 185, 25);
  generateButton->setVisible(false);
  client->installEventFilter(this);  // the panel follows the client area's width and bottom edge

  fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  fileMenu->setObjectName(QStringLiteral("fileMenu"));
  openDatasheetAction = NewAction(fileMenu, "openDatasheetAction", QStringLiteral("Open Converted PDF..."));
  saveDatasheetTextAction =
      NewAction(fileMenu, "saveDatasheetTextAction", QStringLiteral("Save Datasheet Text..."));
  NewSeparator(fileMenu, "fileSeparator");
  exitAction = NewAction(fileMenu, "exitAction", QStringLiteral("Exit"));
  settingsMenu = menuBar()->addMenu(QStringLiteral("&Settings"));
  settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
  outputFolderAction = NewAction(settingsMenu, "outputFolderAction", QStringLiteral("Directory for BitName files..."));
  editPrivateAction = NewAction(settingsMenu, "editPrivateAction", QStringLiteral("Edit Private SFRs"));
  NewSeparator(settingsMenu, "settingsSeparator");
  reloadPrivateAction = NewAction(settingsMenu, "reloadPrivateAction", QStringLiteral("Reload Private files"));
  NewSeparator(settingsMenu, "includeBitsSeparator");
  includeBitsAction =
      NewAction(settingsMenu, "includeBitsAction", QStringLiteral("Add Bits from the Include File"));
  includeBitsAction->setCheckable(true);
  helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
  helpMenu->setObjectName(QStringLiteral("helpMenu"));
  helpAction = NewAction(helpMenu, "helpAction", QStringLiteral("Help"));
  aboutAction = NewAction(helpMenu, "aboutAction", QStringLiteral("About"));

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
  connect(openDatasheetAction, &QAction::triggered, this, [p] { p->OpenDatasheetClicked(); });
  connect(saveDatasheetTextAction, &QAction::triggered, this, [p] { p->SaveDatasheetTextClicked(); });
  connect(exitAction, &QAction::triggered, this, [p] { p->ExitClicked(); });
  connect(outputFolderAction, &QAction::triggered, this, [p] { p->OutputFolderClicked(); });
  connect(editPrivateAction, &QAction::triggered, this, [p] { p->EditPrivateClicked(); });
  connect(reloadPrivateAction, &QAction::triggered, this, [p] { p->ReloadPrivateClicked(); });
  connect(includeBitsAction, &QAction::triggered, this, [p] { p->IncludeBitsClicked(); });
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

void MainWindow::SetOutputFolderCaption(const u16& caption) { outputFolderAction->setText(MenuText(caption)); }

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
  } else if (watched == centralWidget() && event->type() == QEvent::Resize) {
    const QWidget* client = centralWidget();
    bottomPanel->setGeometry(0, client->height() - kPanelHeight, client->width(), kPanelHeight);
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace vxt
