/*
 * Builds the main window and acts as the passive view of a presenter: user input goes out as calls
 * on the presenter, and its answers come back through the Set and Show methods. The constructor
 * creates the widgets with the result and saved-file panes hidden; Connect must follow before
 * input has an effect. Lists and the recent menu speak to the presenter in row numbers, so they
 * must keep the order in which it handed them over. Fillings and selections made by code are kept
 * silent, so they do not come back as choices of the user. One tree serves both one device's
 * registers and the outcomes of several devices.
 */
#include "desktop/main_window.h"

#include "desktop/fonts.h"
#include "desktop/qt_text.h"
#include "presenter/captions.h"
#include "presenter/main_presenter.h"

#include <algorithm>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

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

// The caption goes in as it stands, so an "&" in it marks a mnemonic here, unlike in a text passed
// through MenuText. The menu owns the action.
QAction* NewAction(QMenu* menu, const char* name, u16v caption) {
  QAction* action = menu->addAction(Q(caption));
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

void NewSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); }

/// The local files of a drag, in its order; none when one of them is no file.
QStringList DroppedFiles(const QMimeData* data) {
  // One entry that is a web address, a folder or a missing path empties the whole list: two files
  // and a folder give none, so a drag is taken as a whole or not at all.
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) return {};
    files << url.toLocalFile();
  }
  return files;
}

/// A caption with its mnemonic letter marked: the first one of mark in it.
QString WithMnemonic(const u16& caption, QChar mark) {
  // Ampersands in the caption are doubled before the mark goes in; the other way round the mark
  // itself would be doubled and shown. With the mark "t", "R&D data" becomes "R&&D da&ta".
  QString text = Q(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
  // The search minds upper and lower case, so "l" does not find "L". A caption without the letter
  // is returned with no mnemonic.
  const qsizetype at = text.indexOf(mark);
  if (at >= 0) text.insert(at, QLatin1Char('&'));
  return text;
}

/// The row of the result view in the window's grid.
constexpr int kResultRow = 4;

/// Gives the result view's row its share of the height while it is shown, none while hidden.
void StretchResultRow(QWidget* client, bool shown) {
  // The lists' row has a stretch of 1, so a shown result gets three quarters of the spare height
  // and the lists one quarter.
  if (auto* grid = qobject_cast<QGridLayout*>(client->layout())) grid->setRowStretch(kResultRow, shown ? 3 : 0);
}

/// The columns of the result tree.
enum ResultColumn { kNameColumn, kAddressColumn, kPageColumn, kSourceColumn, kDescriptionColumn, kIncludeColumn };

/// The selected row of a list, or nothing.
std::optional<std::size_t> SelectedRow(const QListWidget* list) {
  // Qt promises no order for the selected items, so with several rows selected the result need not
  // be the topmost one.
  const QList<QListWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return static_cast<std::size_t>(list->row(selected.first()));
}

/// The rows selected in a list, in list order.
std::vector<std::size_t> SelectedRows(const QListWidget* list) {
  std::vector<std::size_t> rows;
  for (QListWidgetItem* item : list->selectedItems()) rows.push_back(static_cast<std::size_t>(list->row(item)));
  // Selecting row 5 and then row 2 must give 2, 5, so the order in which Qt names the items is not
  // relied on.
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace

// Each widget gets a parent or is placed in a layout that gives it one, and the parent deletes it,
// so nothing is freed by hand. The object names let widgets and actions be found by name from
// outside.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("mainWindow"));
  setFont(PixelFont(kWindowFontPx));

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("clientArea"));
  QPalette palette = client->palette();
  // The client area takes the colour of buttons. The palette alone would not show, as a plain
  // child widget paints no background of its own until auto fill is switched on.
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  client->setPalette(palette);
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  // Mnemonics: File F, Settings S, Help H; Family M, Device D, Datasheet T, Browse B, Write W, Filter R, Open file
  // O, Open folder L, Copy to IDE folder C.
  familyLabel = new QLabel(QStringLiteral("Fa&mily"), client);
  familyLabel->setObjectName(QStringLiteral("familyLabel"));
  deviceLabel = new QLabel(QStringLiteral("&Device"), client);
  deviceLabel->setObjectName(QStringLiteral("deviceLabel"));

  familyList = new QListWidget(client);
  familyList->setObjectName(QStringLiteral("familyList"));
  familyList->setFixedSize(kFamilyListWidth, kFamilyListHeight);
  familyLabel->setBuddy(familyList);

  deviceList = new QListWidget(client);
  deviceList->setObjectName(QStringLiteral("deviceList"));
  // The row number is what the presenter gets for a device, so the list must not reorder its
  // items.
  deviceList->setSortingEnabled(false);
  deviceList->setSelectionMode(QAbstractItemView::ExtendedSelection);  // Ctrl, Shift and Ctrl+A choose several
  deviceList->setMinimumHeight(kFamilyListHeight);
  // Mouse events of a list arrive at its viewport and key presses at the list itself, so both need
  // the filter. eventFilter reads deviceList on every call, so the pointer must be set before a
  // filter is installed.
  deviceList->viewport()->installEventFilter(this);
  deviceList->installEventFilter(this);  // Enter starts a run
  deviceLabel->setBuddy(deviceList);

  savedFilePane = new QWidget(client);
  savedFilePane->setObjectName(QStringLiteral("savedFilePane"));
  savedFileLabel = new QLabel(savedFilePane);
  savedFileLabel->setObjectName(QStringLiteral("savedFileLabel"));
  savedFileLabel->setWordWrap(true);
  // Paths and status lines are shown letter by letter; with automatic detection a text that looks
  // like markup would be rendered.
  savedFileLabel->setTextFormat(Qt::PlainText);
  savedFileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* paneLayout = new QHBoxLayout(savedFilePane);
  paneLayout->setContentsMargins(0, 0, 0, 0);
  paneLayout->addWidget(savedFileLabel, 1);
  savedFilePane->setVisible(false);

  auto* datasheetRow = new QWidget(client);
  datasheetRow->setObjectName(QStringLiteral("datasheetRow"));
  datasheetLabel = new QLabel(WithMnemonic(u16(captions::kDatasheetLabel), QLatin1Char('t')), datasheetRow);
  datasheetLabel->setObjectName(QStringLiteral("datasheetLabel"));
  datasheetField = new QLineEdit(datasheetRow);
  datasheetField->setObjectName(QStringLiteral("datasheetField"));
  // A read-only field still takes the focus and key presses, which the Enter handling in
  // eventFilter builds on.
  datasheetField->setReadOnly(true);
  datasheetField->installEventFilter(this);  // Enter starts a run
  datasheetLabel->setBuddy(datasheetField);
  browseButton = new QPushButton(WithMnemonic(u16(captions::kBrowseButton), QLatin1Char('B')), datasheetRow);
  browseButton->setObjectName(QStringLiteral("browseButton"));
  auto* datasheetLayout = new QHBoxLayout(datasheetRow);
  datasheetLayout->setContentsMargins(0, 0, 0, 0);
  datasheetLayout->addWidget(datasheetLabel);
  datasheetLayout->addWidget(datasheetField, 1);
  datasheetLayout->addWidget(browseButton);

  resultPane = new QWidget(client);
  resultPane->setObjectName(QStringLiteral("resultPane"));
  filterLabel = new QLabel(WithMnemonic(u16(captions::kFilterLabel), QLatin1Char('r')), resultPane);
  filterLabel->setObjectName(QStringLiteral("filterLabel"));
  filterField = new QLineEdit(resultPane);
  filterField->setObjectName(QStringLiteral("filterField"));
  filterField->setClearButtonEnabled(true);
  filterLabel->setBuddy(filterField);
  resultHeading = new QLabel(resultPane);
  resultHeading->setObjectName(QStringLiteral("resultHeading"));
  resultTree = new QTreeWidget(resultPane);
  resultTree->setObjectName(QStringLiteral("resultTree"));
  // The labels stand in the order of ResultColumn, and so do the texts of each item in ShowResult
  // and ShowDeviceOutcomes. A new column has to be added in all four places.
  resultTree->setHeaderLabels({QStringLiteral("Register / bit"), QStringLiteral("Address / bit"),
                               QStringLiteral("Page"), QStringLiteral("Source"), QStringLiteral("Description"),
                               QStringLiteral("Include file's name")});
  // The tree measures one row and uses its height for the rest, which keeps long register lists
  // quick; rows of differing height would be cut.
  resultTree->setUniformRowHeights(true);
  // The width of the names counts only the rows shown: an unfolded register's bits widen it.
  connect(resultTree, &QTreeWidget::itemExpanded, this, [this] { resultTree->resizeColumnToContents(kNameColumn); });
  resultTree->setAlternatingRowColors(true);
  // The free width goes to the description column, set on the next line, instead of the last
  // column.
  resultTree->header()->setStretchLastSection(false);
  resultTree->header()->setSectionResizeMode(kDescriptionColumn, QHeaderView::Stretch);
  crossCheckLabel = new QLabel(resultPane);
  crossCheckLabel->setObjectName(QStringLiteral("crossCheckLabel"));
  crossCheckLabel->setWordWrap(true);
  crossCheckLabel->setTextFormat(Qt::PlainText);
  openFileButton = new QPushButton(WithMnemonic(u16(captions::kOpenFileButton), QLatin1Char('O')), resultPane);
  openFileButton->setObjectName(QStringLiteral("openFileButton"));
  openFolderButton = new QPushButton(WithMnemonic(u16(captions::kOpenFolderButton), QLatin1Char('l')), resultPane);
  openFolderButton->setObjectName(QStringLiteral("openFolderButton"));
  copyToIdeButton = new QPushButton(WithMnemonic(u16(captions::kCopyToIdeButton), QLatin1Char('C')), resultPane);
  copyToIdeButton->setObjectName(QStringLiteral("copyToIdeButton"));
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(filterField, 1);
  filterRow->addWidget(resultHeading);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(openFileButton);
  buttonRow->addWidget(openFolderButton);
  buttonRow->addWidget(copyToIdeButton);
  buttonRow->addStretch(1);
  auto* resultLayout = new QVBoxLayout(resultPane);
  resultLayout->setContentsMargins(0, 0, 0, 0);
  resultLayout->addLayout(filterRow);
  resultLayout->addWidget(resultTree, 1);
  resultLayout->addWidget(crossCheckLabel);
  resultLayout->addLayout(buttonRow);
  // Hidden until ShowResultPane shows it. The pane's row has no stretch so far, which matches the
  // hidden state.
  resultPane->setVisible(false);

  bottomPanel = new QWidget(client);
  bottomPanel->setObjectName(QStringLiteral("bottomPanel"));
  // The panel keeps its height while the button in it is hidden, so the layout above does not jump
  // when the button comes and goes.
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
  grid->addWidget(datasheetRow, 2, 0, 1, 2);
  grid->addWidget(savedFilePane, 3, 0, 1, 2);
  grid->addWidget(resultPane, kResultRow, 0, 1, 2);
  grid->addWidget(bottomPanel, 5, 1);
  grid->setColumnMinimumWidth(0, kFamilyListWidth);
  grid->setColumnStretch(1, 1);
  // The weight that the result row's stretch of 3 is measured against; while the result is hidden,
  // the lists take all the spare height.
  grid->setRowStretch(1, 1);

  setAcceptDrops(true);  // a datasheet dropped on the window is read for the chosen device

  fileMenu = menuBar()->addMenu(Q(captions::kFileMenu));
  fileMenu->setObjectName(QStringLiteral("fileMenu"));
  openDatasheetAction = NewAction(fileMenu, "openDatasheetAction", captions::kOpenDatasheetItem);
  openDatasheetAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  saveDatasheetTextAction = NewAction(fileMenu, "saveDatasheetTextAction", captions::kSaveDatasheetTextItem);
  recentMenu = fileMenu->addMenu(QStringLiteral("&Recent Datasheets"));
  recentMenu->setObjectName(QStringLiteral("recentMenu"));
  recentMenu->menuAction()->setObjectName(QStringLiteral("recentMenuAction"));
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

  // Keyboard focus order: device list, family list, the datasheet field, the write button, the result view.
  setTabOrder(deviceList, familyList);
  // Each call puts its second widget right after its first, so the calls form a chain and must
  // stay in this sequence.
  setTabOrder(familyList, datasheetField);
  setTabOrder(datasheetField, browseButton);
  setTabOrder(browseButton, generateButton);
  setTabOrder(generateButton, filterField);
  setTabOrder(filterField, resultTree);
  setTabOrder(resultTree, openFileButton);
  setTabOrder(openFileButton, openFolderButton);
  setTabOrder(openFolderButton, copyToIdeButton);
  // Gives the submenu its disabled placeholder entry until the presenter hands over a list.
  SetRecentDatasheets({});

  // Client area 347 x 329 below the menu bar.
  resize(347, 329 + menuBar()->sizeHint().height());
}

// Ties each control to one presenter call. It is meant to be called once: a second call would add
// a second set of connections, and each click would then be reported twice. The presenter is held
// by plain pointer, here and in the lambdas, so it must outlive the window's signals.
void MainWindow::Connect(MainPresenter& presenter) {
  presenter_ = &presenter;
  MainPresenter* p = &presenter;
  // An emptied selection is reported too, as no row.
  connect(familyList, &QListWidget::itemSelectionChanged, this, [this, p] { p->FamilyChosen(SelectedRow(familyList)); });
  // The presenter gets the whole selection after each change, not the difference from the one
  // before.
  connect(deviceList, &QListWidget::itemSelectionChanged, this, [this, p] { p->DevicesChosen(SelectedRows(deviceList)); });
  connect(generateButton, &QPushButton::clicked, this, [p] { p->GenerateClicked(); });
  connect(openFolderButton, &QPushButton::clicked, this, [p] { p->OpenOutputFolderClicked(); });
  connect(openFileButton, &QPushButton::clicked, this, [p] { p->OpenFileClicked(); });
  connect(copyToIdeButton, &QPushButton::clicked, this, [p] { p->CopyToIdeFolderClicked(); });
  connect(browseButton, &QPushButton::clicked, this, [p] { p->OpenDatasheetClicked(); });
  // Sent at each edit, not on Enter; the field's clear button sends an empty text.
  connect(filterField, &QLineEdit::textChanged, this, [p](const QString& text) { p->ResultFilterChanged(FromQ(text)); });
  connect(openDatasheetAction, &QAction::triggered, this, [p] { p->OpenDatasheetClicked(); });
  connect(saveDatasheetTextAction, &QAction::triggered, this, [p] { p->SaveDatasheetTextClicked(); });
  connect(exitAction, &QAction::triggered, this, [p] { p->ExitClicked(); });
  connect(outputFolderAction, &QAction::triggered, this, [p] { p->OutputFolderClicked(); });
  connect(editPrivateAction, &QAction::triggered, this, [p] { p->EditPrivateClicked(); });
  connect(reloadPrivateAction, &QAction::triggered, this, [p] { p->ReloadPrivateClicked(); });
  // The action has already flipped its check mark when this runs; the presenter settles the shown
  // state through SetIncludeBitsChecked.
  connect(includeBitsAction, &QAction::triggered, this, [p] { p->IncludeBitsClicked(); });
  connect(includeNamesAction, &QAction::triggered, this, [p] { p->IncludeNamesClicked(); });
  connect(helpAction, &QAction::triggered, this, [p] { p->HelpClicked(); });
  connect(aboutAction, &QAction::triggered, this, [p] { p->AboutClicked(); });
}

// Replaces all items, and with them the selection. The items are created with the list as parent,
// which appends and owns them; clear deletes the earlier ones.
void MainWindow::FillList(QListWidget* list, const std::vector<u16>& items) {
  // Only the list's own signals are held back. Its model is a separate object and still tells the
  // view to redraw.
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
  // The caption changes with the state, and setting a text replaces the shortcut, so the mnemonic
  // is marked anew each time. It needs a capital W in the caption.
  generateButton->setText(WithMnemonic(state.caption, QLatin1Char('W')));
}

void MainWindow::SetDatasheetField(const std::vector<u16>& documents) {
  QStringList shown;
  for (const u16& document : documents) shown << Q(document);
  datasheetField->setText(shown.join(QStringLiteral("; ")));
  // The field may be too narrow for several documents, so the tooltip lists them one to a line.
  datasheetField->setToolTip(shown.join(QLatin1Char('\n')));
  // Setting the text leaves the cursor at the end, which would scroll a long text to its tail;
  // this brings its beginning back into view.
  datasheetField->setCursorPosition(0);
}

void MainWindow::SetRecentDatasheets(const std::vector<u16>& files) {
  // Clearing also deletes the earlier actions, which the menu owns, and their connections go with
  // them.
  recentMenu->clear();
  if (files.empty()) {
    recentMenu->addAction(Q(captions::kNoRecentItem))->setEnabled(false);
    return;
  }
  // The captured index is counted from 0 while the caption and object name count from 1: the first
  // file shows as "1", is named "recentAction1" and reports 0. The presenter must hold its files
  // in the same order.
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The number is filled in before the file name, so a "%1" within a name stays as it is. Only
    // the digit after the "&" is the mnemonic: entry 10 answers to 1, like the first.
    QAction* item = recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(MenuText(files[i])));
    item->setObjectName(QStringLiteral("recentAction%1").arg(i + 1));
    connect(item, &QAction::triggered, this, [this, i] {
      if (presenter_) presenter_->RecentDatasheetChosen(i);
    });
  }
}

void MainWindow::Select(QListWidget* list, std::optional<std::size_t> row) {
  const QSignalBlocker quiet(list);  // the presenter chose it: no choice of the user's
  // A row past the end is treated like no row: in a list of 3, row 2 is selected and row 3 clears
  // the selection.
  if (row && static_cast<int>(*row) < list->count()) {
    list->setCurrentRow(static_cast<int>(*row));
    list->scrollToItem(list->currentItem());
  } else {
    // Only the selection goes; the items stay.
    list->clearSelection();
  }
}

void MainWindow::SelectFamily(std::optional<std::size_t> row) { Select(familyList, row); }

void MainWindow::SelectDevice(std::optional<std::size_t> row) { Select(deviceList, row); }

// Builds the tree in two levels, registers and their bits, then sets the heading and the
// cross-check lines and shows the pane with the buttons of one file. Repainting is off while the
// tree is rebuilt and must be switched on again before leaving.
void MainWindow::ShowResult(const ResultDisplay& result) {
  resultTree->setUpdatesEnabled(false);
  resultTree->clear();
  QFont marked = resultTree->font();
  marked.setBold(true);
  const QBrush markColour(QColor(0xB0, 0x20, 0x20));
  QList<QTreeWidgetItem*> items;
  for (const ResultRegister& r : result.registers) {
    auto* item = new QTreeWidgetItem({Q(r.name), Q(r.address), Q(r.page), Q(u16(SourceName(r.source))),
                                      Q(r.description), QString()});
    // Set by the first bit that carries include names, then used to mark the register's own row,
    // as its bits are out of sight while it is folded.
    bool hasMarked = false;
    for (const ResultBit& b : r.bits) {
      QStringList names;
      // Several names share one cell: "A" and "B" are shown as "A, B".
      for (const u16& n : b.includeNames) names << Q(n);
      auto* bit = new QTreeWidgetItem(item, {Q(b.name), QString::number(b.number), QString(), QString(),
                                             Q(b.description), names.join(QStringLiteral(", "))});
      // A bit with include names stands out in the whole row: bold, red, a sign after its name and
      // a tooltip with the details. Other bits keep the plain look.
      if (!names.isEmpty()) {
        hasMarked = true;
        bit->setText(kNameColumn, Q(b.name) + QStringLiteral(" \u2260"));
        for (int c = 0; c < resultTree->columnCount(); ++c) {
          bit->setFont(c, marked);
          bit->setForeground(c, markColour);
        }
        bit->setToolTip(kNameColumn, Q(captions::ResultBitLine(b)));
      }
    }
    if (hasMarked) item->setForeground(kIncludeColumn, markColour);
    if (hasMarked) item->setText(kIncludeColumn, QStringLiteral("bits marked"));
    items << item;
  }
  // The items are built outside the tree and handed over in one go, which spares an update for
  // each register. The tree owns them from here on.
  resultTree->addTopLevelItems(items);
  // The description column is left out because it stretches to the width that remains.
  for (int c : {kNameColumn, kAddressColumn, kPageColumn, kSourceColumn, kIncludeColumn})
    resultTree->resizeColumnToContents(c);
  resultTree->setUpdatesEnabled(true);
  resultHeading->setText(Q(captions::ResultHeading(result)));
  QStringList check;
  for (const u16& line : result.crossCheck) check << Q(line);
  // With no lines the label is hidden, so it takes no height below the tree.
  crossCheckLabel->setText(check.join(QLatin1Char('\n')));
  crossCheckLabel->setVisible(!check.isEmpty());
  ShowResultPane(true);
}

// Common last step of ShowResult and ShowDeviceOutcomes. It sets the buttons on each call, but
// gives the row its height and enlarges the window only when the pane was hidden, so a later
// result leaves a size chosen by the user alone.
void MainWindow::ShowResultPane(bool oneFile) {
  // The buttons of one file; for several devices, the folder that holds every device's file in their place.
  openFileButton->setVisible(oneFile);
  copyToIdeButton->setVisible(oneFile);
  // For one file the folder button is not touched: ShowSavedFile and ShowRunStatus decide on it.
  if (!oneFile) openFolderButton->setVisible(true);
  // isHidden asks for the pane's own state; isVisible would also be false while the window itself
  // is not yet shown.
  if (resultPane->isHidden()) {
    resultPane->setVisible(true);
    StretchResultRow(centralWidget(), true);
    // Room for the result: the window grows when it is smaller than the view needs.
    const QSize least(720, 620);
    // Each side grows on its own and none shrinks: 347 x 350 becomes 720 x 620, while 900 x 500
    // becomes 900 x 620.
    if (width() < least.width() || height() < least.height())
      resize(std::max(width(), least.width()), std::max(height(), least.height()));
  }
}

// Fills the same tree with three levels: device, register, bit. The columns are reused, with the
// state under Source and the detail under Description. Include names of the bits are not shown
// here.
void MainWindow::ShowDeviceOutcomes(const std::vector<DeviceOutcomeDisplay>& outcomes) {
  resultTree->setUpdatesEnabled(false);
  resultTree->clear();
  QList<QTreeWidgetItem*> items;
  for (const DeviceOutcomeDisplay& o : outcomes) {
    auto* item = new QTreeWidgetItem({Q(o.device), QString(), QString(), Q(o.state), Q(o.detail), QString()});
    // The comparison is with this exact text, so any other state, even one differing in case, is
    // drawn in red.
    if (o.state != u"written") item->setForeground(kSourceColumn, QBrush(QColor(0xB0, 0x20, 0x20)));
    for (const ResultRegister& r : o.registers) {
      auto* reg = new QTreeWidgetItem(item, {Q(r.name), Q(r.address), Q(r.page), Q(u16(SourceName(r.source))),
                                             Q(r.description), QString()});
      for (const ResultBit& b : r.bits)
        new QTreeWidgetItem(reg, {Q(b.name), QString::number(b.number), QString(), QString(), Q(b.description),
                                  QString()});
    }
    items << item;
  }
  resultTree->addTopLevelItems(items);
  for (int c : {kNameColumn, kAddressColumn, kPageColumn, kSourceColumn, kIncludeColumn})
    resultTree->resizeColumnToContents(c);
  resultTree->setUpdatesEnabled(true);
  resultHeading->setText(QString::number(outcomes.size()) + QStringLiteral(" devices"));
  crossCheckLabel->setVisible(false);
  ShowResultPane(false);
}

// Undoes ShowResultPane: the row gives its height back to the lists, but the window keeps the size
// it has. The filter text stays too.
void MainWindow::ClearResult() {
  resultTree->clear();
  resultPane->setVisible(false);
  StretchResultRow(centralWidget(), false);
}

void MainWindow::SetOpenDatasheetEnabled(bool enabled) { openDatasheetAction->setEnabled(enabled); }

void MainWindow::SetReloadEnabled(bool enabled) { reloadPrivateAction->setEnabled(enabled); }

// setChecked does not emit triggered, the signal Connect listens to, so setting the mark from here
// does not call the presenter back.
void MainWindow::SetIncludeBitsChecked(bool checked) { includeBitsAction->setChecked(checked); }

void MainWindow::SetIncludeNamesChecked(bool checked) { includeNamesAction->setChecked(checked); }

// A caption with "R&D" is passed on as "R&&D", so the letter after the "&" does not become a
// mnemonic.
void MainWindow::SetOutputFolderCaption(const u16& caption) { outputFolderAction->setText(MenuText(caption)); }

// Shares the label with ShowRunStatus, so each call replaces what the other one showed. The first
// line names the file, the second gives the counts.
void MainWindow::ShowSavedFile(const SavedFileSummary& summary) {
  const QString file = Q(summary.file);
  savedFileLabel->setText(Q(captions::WrittenLine(summary.file)) + QLatin1Char('\n') + Q(captions::CountsLine(summary)));
  savedFileLabel->setToolTip(file);
  openFolderButton->setToolTip(Q(summary.folder));
  // The button sits in the result pane, so it is seen only while that pane is shown too.
  openFolderButton->setVisible(true);
  savedFilePane->setVisible(true);
}

// An empty line hides the pane. The tooltip is emptied as well, or the path of an earlier file
// would linger over the new text.
void MainWindow::ShowRunStatus(const u16& line) {
  savedFileLabel->setText(Q(line));
  savedFileLabel->setToolTip({});
  // ShowDeviceOutcomes shows this button again, so the later of the two calls decides.
  openFolderButton->setVisible(false);
  savedFilePane->setVisible(!line.empty());
}

// Uses the rows of the device list for text. Without flags they can be neither selected nor
// enabled, so SelectedRows stays empty; the next SetDevices builds ordinary items again.
void MainWindow::ShowDeviceListNote(const std::vector<u16>& lines) {
  FillList(deviceList, lines);
  for (int i = 0; i < deviceList->count(); ++i) deviceList->item(i)->setFlags(Qt::NoItemFlags);  // never chosen
}

void MainWindow::BringToFront() {
  // Only a minimized window is restored, so a maximized one is not shrunk to its normal size.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

// For a window, move places the frame's corner, the same point that Frame returns as left and top.
void MainWindow::MoveTo(int left, int top) { move(left, top); }

void MainWindow::ResizeTo(int width, int height) {
  // The frame's size: the decoration that the system adds is taken off, once it is known.
  const QSize decoration = frameGeometry().size() - geometry().size();
  // With a frame 10 wider and 40 higher than the content, a request for 400 x 300 resizes the
  // content to 390 x 260. The lower bound of 1 keeps a tiny request from turning negative.
  resize(std::max(1, width - decoration.width()), std::max(1, height - decoration.height()));
}

std::vector<WindowFrame> MainWindow::Screens() const {
  std::vector<WindowFrame> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    // The available area leaves out space taken by task bars and the like. On a desktop of several
    // screens, left and top may be negative.
    const QRect area = screen->availableGeometry();  // in the same units as move(), at any scale
    screens.push_back({area.left(), area.top(), area.width(), area.height()});
  }
  return screens;
}

// The counterpart of MoveTo and ResizeTo: all three work with the outer frame, decoration
// included, so a frame read here can be handed back to them.
WindowFrame MainWindow::Frame() const {
  const QRect frame = frameGeometry();
  return {frame.left(), frame.top(), frame.width(), frame.height()};
}

// Goes through closeEvent, so the presenter hears of it just as when the user closes the window.
void MainWindow::Close() { close(); }

// Only announces the wish; ending the program is up to whoever is connected to the signal.
void MainWindow::Quit() { emit quitRequested(); }

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A spontaneous event comes from the window system, for instance when a minimized window is
  // restored. The presenter is told only of shows that the program itself asked for.
  if (event->spontaneous()) return;
  // A focus that was set before the window came up is kept.
  if (!focusWidget()) deviceList->setFocus();  // the first control of the focus order
  if (presenter_) presenter_->Shown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The presenter is told before the base class deals with the event, so the window is still open
  // during the call.
  if (presenter_) presenter_->Closing();
  QMainWindow::closeEvent(event);
}

// Handles three cases: a double click in the device list, Enter in that list and Enter in the
// datasheet field. Returning true uses the key up; other events go on to the widget.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == deviceList->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && deviceList->isEnabled() && presenter_) {
    // The list handles the double click first; then the run starts, as a press of the button would.
    QMetaObject::invokeMethod(
        this, [this] { presenter_->DeviceDoubleClicked(SelectedRow(deviceList)); }, Qt::QueuedConnection);
  } else if (watched == deviceList && event->type() == QEvent::KeyPress && presenter_) {
    // Return is the main key and Enter the one on the number pad; both count.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && deviceList->isEnabled()) {
      // With none or one selected the presenter gets that row, or no row, and decides itself. With
      // several it already knows the rows from DevicesChosen, so the call carries none.
      if (deviceList->selectedItems().size() > 1)
        presenter_->GenerateClicked();  // the devices chosen together
      else
        presenter_->DeviceDoubleClicked(SelectedRow(deviceList));  // as a double click on the selected device
      return true;
    }
  } else if (watched == datasheetField && event->type() == QEvent::KeyPress && presenter_) {
    // Enter works here only while the write button could be clicked, so the key cannot start a run
    // that the button does not offer.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && generateButton->isVisible() &&
        generateButton->isEnabled()) {
      presenter_->GenerateClicked();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A drag that is not accepted here brings no dropEvent, so the pointer already shows that a
  // folder or a web link is refused.
  if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedFiles(event->mimeData());
  // Without a presenter the drop is not accepted, so the source does not take it as done.
  if (files.isEmpty() || !presenter_) return;
  event->acceptProposedAction();
  // The names are copied into the lambda because the event and its data are gone by the time the
  // queued call runs. They keep the order of the drag.
  std::vector<u16> dropped;
  for (const QString& file : files) dropped.push_back(FromQ(file));
  // The presenter may show dialogs: it is told once the drop has ended.
  QMetaObject::invokeMethod(
      this, [this, dropped] { presenter_->DatasheetsDropped(dropped); }, Qt::QueuedConnection);
}

}  // namespace vxt
