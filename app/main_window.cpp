/*
 * Lets the user pick a family and a device, and turns the device's include file and a converted
 * datasheet text into a BitName file through BnfGeneration. The constructor builds the controls
 * and loads folders, settings and description files; the output folder check and the unattended
 * run wait for the first showing. A selection in lbType sets sDevice, which the generation run
 * then reads together with sUserBNFPath and defaults_. AttachWindows has to be called before the
 * first showing, because the version is appended to the About window only then. Slots that can
 * fail run their bodies through Guarded, which turns an exception into a message box.
 */
#include "app/main_window.h"

#include "app/about_window.h"
#include "app/fonts.h"
#include "app/help_window.h"
#include "app/qt_text.h"
#include "common/errors.h"
#include "common/helpers.h"
#include "common/textfile.h"
#include "platform/locations.h"
#include "platform/settings_store.h"
#include "platform/shell_open.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>

#include <string>
#include <system_error>

#ifndef VXT_VERSION
// Used only when the build passes no version of its own. It has to be a string literal, since
// FormShow hands it to QStringLiteral.
#define VXT_VERSION "0.0.0.0"
#endif

namespace vxt {

namespace {

const u16 kSepText(1, kSep);

/// Families of the family list, in their order.
constexpr const char* kFamilies[] = {"24EP", "24F", "24HJ", "33EP", "33FJ"};

/// A menu caption shows "&" as itself, not as a shortcut mark.
QString MenuText(const u16& s) { return Q(s).replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The menu owns the action it returns, so the pointers kept in the window must not be deleted.
QAction* NewAction(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

QAction* NewSeparator(QMenu* menu, const char* name) {
  QAction* a = menu->addSeparator();
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

}  // namespace

// A cancelled dialog leaves FileName untouched, so it still holds the mask. Callers must go by the
// return value, not by whether FileName is empty.
bool OpenDialog::Execute(Dialogs& dialogs) {
  u16 chosen = dialogs.OpenFile(FileName, Filter);
  if (chosen.empty()) return false;
  FileName = std::move(chosen);
  return true;
}

// ---------------------------------------------------------------------------
// Creation and destruction

TfBNF::TfBNF(AppContext context, QWidget* parent)
    : QMainWindow(parent), ctx_(std::move(context)), gen_(std::make_unique<BnfGeneration>()) {
  // EditPrivateSFRs1Click calls executeFile without testing it, so an empty one is filled in here;
  // one supplied by the caller is kept.
  if (!ctx_.executeFile) ctx_.executeFile = [](u16v file) { return ExecuteFile(file, {}, 1); };
  // The controls have to exist before FormCreate, which writes the output folder into a menu
  // caption and moves the window.
  BuildWindow();
  FormCreate();
}

TfBNF::~TfBNF() { FormDestroy(); }

// The pointers are borrowed, not owned. Until this call both are null, and the handlers that use
// them check for that.
void TfBNF::AttachWindows(TfAbout* about, TfHelp* help) {
  fAbout_ = about;
  fHelp_ = help;
}

void TfBNF::BuildWindow() {
  setObjectName(QStringLiteral("fBNF"));
  setWindowTitle(Q(kDesignCaption));
  setFont(PixelFont(kWindowFontPx));

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  QPalette pal = client->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  client->setPalette(pal);
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  lbFam = new QListWidget(client);
  lbFam->setObjectName(QStringLiteral("lbFam"));
  lbFam->setGeometry(8, 8, 137, 73);
  for (const char* fam : kFamilies) {
    auto* item = new QListWidgetItem(QString::fromLatin1(fam), lbFam);
    // Five rows of 13 pixels take 65 of the list's 73 pixels in height.
    item->setSizeHint(QSize(0, 13));
  }

  lbType = new QListWidget(client);
  lbType->setObjectName(QStringLiteral("lbType"));
  lbType->setGeometry(151, 8, 185, 289);
  // Devices stay in the order lbFamClick adds them, which is that of the sorted slDev.
  lbType->setSortingEnabled(false);
  // Mouse events of an item view arrive at its viewport, so a filter on lbType itself would miss
  // the double click.
  lbType->viewport()->installEventFilter(this);

  Panel1 = new QWidget(client);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Button1 = new QPushButton(Panel1);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(151, 2, 185, 25);
  Button1->setVisible(false);
  // Installed after lbType and Panel1 are created, because eventFilter uses both as soon as an
  // event of client arrives.
  client->installEventFilter(this);  // the panel follows the client area's width and bottom edge

  File1 = menuBar()->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  OpenConvertedPDF1 = NewAction(File1, "OpenConvertedPDF1", QStringLiteral("Open Converted PDF..."));
  N1 = NewSeparator(File1, "N1");
  Exit1 = NewAction(File1, "Exit1", QStringLiteral("Exit"));
  Settings1 = menuBar()->addMenu(QStringLiteral("&Settings"));
  Settings1->setObjectName(QStringLiteral("Settings1"));
  DirectoryforBitNamefiles1 =
      NewAction(Settings1, "DirectoryforBitNamefiles1", QStringLiteral("Directory for BitName files..."));
  EditPrivateSFRs1 = NewAction(Settings1, "EditPrivateSFRs1", QStringLiteral("Edit Private SFRs"));
  N2 = NewSeparator(Settings1, "N2");
  ReloadPrivatefiles1 = NewAction(Settings1, "ReloadPrivatefiles1", QStringLiteral("Reload Private files"));
  Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  Help2 = NewAction(Help1, "Help2", QStringLiteral("Help"));
  About1 = NewAction(Help1, "About1", QStringLiteral("About"));

  // Keyboard focus order: device list, family list, bottom panel.
  setTabOrder(lbType, lbFam);
  setTabOrder(lbFam, Button1);

  // Selection signals cover the arrow keys as well as the mouse. Clearing a list that has a
  // selection fires them too, so the handlers must cope with an empty selection.
  connect(lbFam, &QListWidget::itemSelectionChanged, this, &TfBNF::lbFamClick);
  connect(lbType, &QListWidget::itemSelectionChanged, this, &TfBNF::lbTypeClick);
  connect(Button1, &QPushButton::clicked, this, &TfBNF::Button1Click);
  connect(OpenConvertedPDF1, &QAction::triggered, this, &TfBNF::OpenConvertedPDF1Click);
  connect(Exit1, &QAction::triggered, this, &TfBNF::Exit1Click);
  connect(DirectoryforBitNamefiles1, &QAction::triggered, this, &TfBNF::DirectoryforBitNamefiles1Click);
  connect(EditPrivateSFRs1, &QAction::triggered, this, &TfBNF::EditPrivateSFRs1Click);
  connect(ReloadPrivatefiles1, &QAction::triggered, this, &TfBNF::ReloadPrivatefiles1Click);
  connect(Help2, &QAction::triggered, this, &TfBNF::Help2Click);
  connect(About1, &QAction::triggered, this, &TfBNF::About1Click);

  // Client area 347 x 329 below the menu bar.
  resize(347, 329 + menuBar()->sizeHint().height());
}

// The order of the steps matters: LoadToolKey supplies the folder that ShowOutputFolder displays,
// and sGenPath and sUserFilesPath must be set before LoadDescriptionFiles reads from them. A step
// that throws leaves its path empty, which is why the private files are created only when
// sUserFilesPath has a value.
void TfBNF::FormCreate() {
  // The lists (slDev here, slSFR, slBit and slInc3 in the generation state) exist from construction on.
  // A failing step is shown and the remaining steps still run, so that the window is usable afterwards.
  Guarded([&] {
    sINCPath = IncludeFolder(*ctx_.store);
    gen_->sINCPath = sINCPath;
  });
  Guarded([&] { sVXTBNFPath = PluginBitnameFolder(*ctx_.store); });
  Guarded([&] { LoadToolKey(); });
  Guarded([&] { sGenPath = WorkingFolder(); });
  Guarded([&] { sUserFilesPath = UserFilesFolder(*ctx_.store, true); });
  Guarded([&] {
    if (!sUserFilesPath.empty()) CreatePrivateFiles(sUserFilesPath, gen_->codepage);
  });
  ShowOutputFolder();
  gen_->ResetTables();
  Guarded([&] { LoadDescriptionFiles(); });
  bFirst = true;
}

void TfBNF::LoadToolKey() {
  // Asked before loading, because a load may create the key. After a failure this tells a key that
  // holds unusable values from one that could not be made.
  const bool existed = ctx_.store->KeyExists(kToolKey);
  ToolSettings tool;
  try {
    tool = LoadToolSettings(*ctx_.store);
  } catch (const SettingsError&) {
    if (existed) throw;  // a value of another type: shown as any other error
    ctx_.dialogs->Message(u"Unable to create key! Exiting.", MsgKind::Error, MsgButtons::OkCancel);
    RequestTerminate();
    return;
  }
  if (tool.keyCreated) return;  // first run: the platform places the window, no output folder yet
  // Each coordinate falls back to the default by itself, so a stored left is still used when top
  // is missing.
  move(tool.left.value_or(kDefaultWindowPos), tool.top.value_or(kDefaultWindowPos));
  sUserBNFPath = tool.sUserBNFPath;
}

void TfBNF::FormDestroy() {
  gen_->slInc3.Clear();
  slDev.Clear();
  gen_->slSFR.Clear();
  gen_->slBit.Clear();
}

// The error_code overload makes a folder that cannot be examined count as one without the file,
// instead of throwing. When neither place has the file the working folder is returned.
u16 TfBNF::StandardFolder() const {
  std::error_code ec;
  if (std::filesystem::exists(ToPath(sGenPath + kStandardSfrFile), ec) || ctx_.programDir.empty()) return sGenPath;
  if (std::filesystem::exists(ctx_.programDir / ToPath(kStandardSfrFile), ec)) return SlashDir(FromPath(ctx_.programDir));
  return sGenPath;
}

void TfBNF::LoadDescriptionFiles() {
  // Worked out anew at each load, so Reload Private files also notices a standard file that has
  // since appeared in the working folder.
  const u16 folder = StandardFolder();
  defaults_.ReadSFRFiles(true, folder, sUserFilesPath, gen_->codepage);
  defaults_.ReadSFRFiles(false, folder, sUserFilesPath, gen_->codepage);
}

// Defined here, where TfAbout and TfHelp are complete types, as unique_ptr needs that to delete
// them.
AppWindows::AppWindows() = default;
AppWindows::~AppWindows() = default;
AppWindows::AppWindows(AppWindows&&) noexcept = default;

AppWindows CreateWindows(AppContext context) {
  AppWindows w;
  w.fBNF = std::make_unique<TfBNF>(std::move(context));
  // About and Help have both a Qt parent and a unique_ptr. AppWindows destroys its members in
  // reverse order, so the two leave the parent's child list before fBNF goes; with fBNF destroyed
  // first they would be deleted twice.
  w.fAbout = std::make_unique<TfAbout>(w.fBNF.get());
  w.fHelp = std::make_unique<TfHelp>(w.fBNF.get());
  w.fBNF->AttachWindows(w.fAbout.get(), w.fHelp.get());
  return w;
}

// ---------------------------------------------------------------------------
// Showing, closing, ending

void TfBNF::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored, and are no showing by the program.
  if (event->spontaneous()) return;
  if (!focusWidget()) lbType->setFocus();  // the first control of the focus order
  FormShow();
}

// bFirst is cleared only after the folder check succeeded, so a failed check is tried again at the
// next showing. It is cleared before the unattended run, whose outcome therefore has no effect on
// it.
void TfBNF::FormShow() {
  if (!bFirst) return;
  bool folderSet = false;
  if (!Guarded([&] { folderSet = CheckUserDir(); }) || !folderSet) return;
  if (fAbout_) fAbout_->AppendVersion(QStringLiteral(VXT_VERSION));
  bFirst = false;
  setWindowTitle(Q(kCaption));
  if (ctx_.args.size() == 2) Guarded([&] { UnattendedStart(); });
}

// The program ends only when RunGeneration returns true, which includes a No to the question in
// CheckOriginal. A missing include file gives false and an exception skips the request, so in both
// cases the window stays open with its lists disabled.
void TfBNF::UnattendedStart() {
  lbFam->setEnabled(false);
  lbType->setEnabled(false);
  sDevice = NormaliseDeviceArgument(ctx_.args[0]);
  gen_->fConvPDF = ctx_.args[1];
  if (RunGeneration()) RequestTerminate();
}

// LoadToolKey can get here from the constructor, before anyone outside could connect to the
// signal. The flag keeps the request readable through TerminateRequested(), and it is set first so
// that a slot already sees it.
void TfBNF::RequestTerminate() {
  terminateRequested_ = true;
  emit terminateRequested();
}

void TfBNF::closeEvent(QCloseEvent* event) {
  FormClose();
  QMainWindow::closeEvent(event);
}

void TfBNF::FormClose() {
  // The position is the outer frame's top-left corner, as it is restored with move().
  // A store that cannot be written is told, keeps what it held, and the window closes all the same.
  try {
    SaveToolSettings(*ctx_.store, y(), x(), sUserBNFPath);
  } catch (const std::exception& e) {
    try {
      ctx_.dialogs->Message(u16(kSettingsNotSaved) + u"\r\n" + FromUtf8(e.what()), MsgKind::Error, MsgButtons::Ok);
    } catch (...) {
      // A message box that cannot be shown leaves nothing else to tell.
    }
  }
}

// close() leads to closeEvent, so position and output folder are saved here as well.
void TfBNF::Exit1Click() { close(); }

// ---------------------------------------------------------------------------
// Errors

void TfBNF::ShowError(const std::exception& e) {
  try {
    ctx_.dialogs->Message(FromUtf8(e.what()), MsgKind::Error, MsgButtons::Ok);
  } catch (...) {
    // A message box that cannot be shown leaves nothing else to tell.
  }
}

// Qt's event loop is not made to carry exceptions out of a handler. Guards may nest: the innermost
// one shows the error and the outer body goes on. When OpenConvertedPDF1Click fails inside
// RunGeneration, for example, the run continues with an empty fConvPDF.
bool TfBNF::Guarded(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    ShowError(e);
  } catch (...) {
    ShowError(std::runtime_error("Unknown error"));
  }
  return false;
}

// ---------------------------------------------------------------------------
// Output folder

void TfBNF::ShowOutputFolder() {
  DirectoryforBitNamefiles1->setText(QStringLiteral("Directory for BitName files...[") + MenuText(sUserBNFPath) +
                                     QLatin1Char(']'));
}

// Cancelling keeps the folder set before. CheckUserDir relies on this by clearing sUserBNFPath
// first, so that empty afterwards means cancelled.
void TfBNF::DirectoryforBitNamefiles1Click() {
  Guarded([&] {
    u16 folder = ctx_.dialogs->BrowseForFolder(kFolderPrompt);
    if (folder.empty()) return;
    sUserBNFPath = std::move(folder);
    ShowOutputFolder();
  });
}

// Tests the folder by really writing a file into it, and repeats until a write works or the user
// cancels. After a cancel the temporary folder is used, so the result is false only when
// GetTempDir returned nothing.
bool TfBNF::CheckUserDir() {
  const u16 sTemp = GetTempDir();
  if (sUserBNFPath.empty()) DirectoryforBitNamefiles1Click();
  while (!sUserBNFPath.empty()) {
    const std::filesystem::path test = ToPath(sUserBNFPath + kSepText + u"_____test.txt");
    bool written = false;
    try {
      WriteLines(test, {u"test accessibility"}, gen_->codepage);
      std::error_code ec;
      written = std::filesystem::exists(test, ec);
    } catch (const FileError&) {
      written = false;
    }
    if (written) {
      std::error_code ec;
      // The error code is ignored on purpose: a test file that cannot be removed does not make the
      // folder unusable.
      std::filesystem::remove(test, ec);
      break;
    }
    ctx_.dialogs->Message(u"The testfile could not be created, please select a different location");
    // Without clearing, a cancelled dialog would leave the same unwritable folder in place and the
    // loop would never end.
    sUserBNFPath.clear();
    DirectoryforBitNamefiles1Click();
  }
  if (sUserBNFPath.empty()) {
    ctx_.dialogs->Message(u"You did not choose a location for the BitName files\rThey will be stored in " + sTemp);
    sUserBNFPath = sTemp;
  }
  ShowOutputFolder();
  return !sUserBNFPath.empty();
}

// ---------------------------------------------------------------------------
// Description files

void TfBNF::EditPrivateSFRs1Click() {
  Guarded([&] {
    // Opening the file does not touch defaults_; edits count for a run only after Reload Private
    // files.
    ctx_.executeFile(sUserFilesPath + kSepText + kPrivateSfrFile);  // its outcome is not reported
    ReloadPrivatefiles1->setEnabled(true);
  });
}

void TfBNF::ReloadPrivatefiles1Click() {
  Guarded([&] { LoadDescriptionFiles(); });
}

// ---------------------------------------------------------------------------
// Device catalogue

void TfBNF::DeleteNonFam(u16v sFam, StringList& theSL) {
  // The leading separator ties the match to the start of a file or folder name. For 24F the entry
  // must contain the separator followed by P24F. Only the entry is upper-cased, so sFam has to
  // arrive in upper case.
  const u16 wanted = kSepText + u"P" + u16(sFam);
  // Goes from the end to the start, so that deleting an entry does not shift those still to be
  // looked at.
  for (size_t i = theSL.Count(); i-- > 0;)
    if (Pos(wanted, UpperAZ(theSL[i])) == 0) theSL.Delete(i);
}

void TfBNF::GetPPIs(u16v sFam) {
  // Cleared before the test for an include folder, so without one the list is empty and lbFamClick
  // tells the user.
  slDev.Clear();
  if (sINCPath.empty()) return;
  StringList listing;
  GetAllFilesPlus(sINCPath + u"p*.ppi", 511, false, listing);
  DeleteNonFam(sFam, listing);
  for (const u16& entry : listing) {
    // Folder part and file name come before the first TAB; the date behind it may hold separators too.
    slDev.Add(entry.substr(0, entry.find(u'\t')));
  }
}

void TfBNF::lbFamClick() {
  Guarded([&] {
    lbType->clear();
    slDev.Clear();
    const QList<QListWidgetItem*> selected = lbFam->selectedItems();
    if (selected.isEmpty()) return;
    const u16 sFam = FromQ(selected.first()->text());
    GetPPIs(sFam);
    if (slDev.Empty()) {
      ctx_.dialogs->Message(
          u"The tool could not find any include files for this family.\r\nThe following directory was searched: "
          u"\r\nVexlar IDE - " +
          sINCPath + u"\r\n");
      return;
    }
    for (const u16& entry : slDev) {
      if (IsBlank(entry)) continue;
      // Positions from RFind count from 1, so used as an index from 0 the result already points
      // behind the last separator.
      const u16 name = entry.substr(static_cast<size_t>(RFind(kSepText, entry)));
      // DeleteNonFam searched the whole entry, folders included, so the file name is checked again
      // by itself. The family must stand right after the P, at position 2 counted from 1.
      if (name.empty() || (name[0] != u'P' && name[0] != u'p') || Pos(sFam, name) != 2) continue;
      // Drops the leading P and the extension: in "p24FJ64GA002.ppi" the dot is at index 12, so 11
      // characters from index 1 give "24FJ64GA002".
      const u16 device = UpperAZ(name.substr(1, name.find(u'.') == u16::npos ? u16::npos : name.find(u'.') - 1));
      auto* item = new QListWidgetItem(Q(device), lbType);
      item->setSizeHint(QSize(0, 13));
    }
  });
}

void TfBNF::lbTypeClick() {
  Guarded([&] {
    const QList<QListWidgetItem*> selected = lbType->selectedItems();
    if (selected.isEmpty()) return;
    sDevice = FromQ(selected.first()->text());
    Button1->setVisible(true);
    // A finished run leaves the button disabled and reading "Done"; choosing a device makes it
    // ready again.
    Button1->setEnabled(true);
    Button1->setText(Q(sDevice));
    // The run asks for the datasheet text itself by calling OpenConvertedPDF1Click directly, which
    // a disabled menu entry does not prevent.
    OpenConvertedPDF1->setEnabled(false);
  });
}

// A double click on the device already selected changes no selection, so lbTypeClick is called
// explicitly to set sDevice and ready the button before the run.
void TfBNF::lbTypeDblClick() {
  lbTypeClick();
  Button1Click();
}

bool TfBNF::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbType->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && lbType->isEnabled()) {
    // Let the list handle the double click first, then run the generation as the button would.
    QMetaObject::invokeMethod(this, &TfBNF::lbTypeDblClick, Qt::QueuedConnection);
  } else if (watched == centralWidget() && event->type() == QEvent::Resize) {
    const QWidget* client = centralWidget();
    // With the initial client height of 329 the panel starts at 298, just below lbType, which ends
    // at 8 + 289 = 297.
    Panel1->setGeometry(0, client->height() - 31, client->width(), 31);
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Generation run

bool TfBNF::CheckOriginal() {
  // Looks in the IDE's folder of installed files, not in the output folder, where an existing file
  // raises no question here.
  const u16 installed = sVXTBNFPath + u"P" + sDevice + u".bnf";
  std::error_code ec;
  if (!std::filesystem::exists(ToPath(installed), ec)) return true;
  return ctx_.dialogs->Message(u"The Bitname file for " + sDevice + u" already exists.\rContinue anyway?",
                               MsgKind::Information, MsgButtons::YesNo) == MsgAnswer::Yes;
}

void TfBNF::OpenConvertedPDF1Click() {
  Guarded([&] {
    // Emptied first, so that a cancelled or failing dialog leaves no file from an earlier run;
    // RunGeneration takes the empty name as nothing to do.
    gen_->fConvPDF.clear();
    // Set anew each time, because a successful Execute replaces the mask with the chosen path.
    OpenDialog1.FileName = u"*" + sDevice + u".txt";
    if (OpenDialog1.Execute(*ctx_.dialogs)) gen_->fConvPDF = OpenDialog1.FileName;
  });
}

// Returns true also when the user declines or chooses no datasheet text. The include file is
// looked up before that choice is tested, so a missing one is reported even after a cancelled
// dialog.
bool TfBNF::RunGeneration() {
  if (!CheckOriginal()) return true;
  // With command-line arguments no file is asked for; UnattendedStart has put the second one into
  // fConvPDF.
  if (ctx_.args.empty()) OpenConvertedPDF1Click();
  sBNFFile = BnfGeneration::BnfFileName(sUserBNFPath, sDevice);
  BnfGeneration& g = *gen_;
  g.sINCPath = sINCPath;
  if (!g.GetThePPI(sDevice)) {
    ctx_.dialogs->Message(u"The include file " + BnfGeneration::IncludeFileName(sDevice) +
                          u" could not be found.\r\nThe following directory was searched: \r\nVexlar IDE - " +
                          sINCPath + u"\r\n");
    return false;
  }
  if (g.fConvPDF.empty()) return true;
  // Capturing this is sound because the window owns the generation state that holds the callback.
  g.onScanRunning = [this](bool running) { Button1->setEnabled(!running); };
  g.ReadThePDF();
  g.AssembleLines(defaults_);
  Button1->setText(QStringLiteral("Done"));
  // Has to come after ReadThePDF, since the callback enables the button whenever it is told that
  // the scan is not running.
  Button1->setEnabled(false);
  // Message waits for a button, so the file is written only after the user has closed this box.
  ctx_.dialogs->Message(u"The BitName file will be copied to the specified save location " + sUserBNFPath);
  g.FilterUnimplemented();
  g.SaveBnf(ToPath(sBNFFile));
  if (g.report.sfrRowsDropped > 0 || g.report.bitRowsDropped > 0) {
    // Full tables: the file is written without what did not fit, and the user is told what is missing.
    ctx_.dialogs->Message(FromPath(ToPath(sBNFFile).filename()) + u" is incomplete: the tables were full.\r\n" +
                              FromUtf8(std::to_string(g.report.sfrRowsDropped)) +
                              u" register(s) of the include file and " +
                              FromUtf8(std::to_string(g.report.bitRowsDropped)) +
                              u" bit row(s) of the datasheet were left out.",
                          MsgKind::Information);
  }
  return true;
}

void TfBNF::Button1Click() {
  Guarded([&] { RunGeneration(); });
}

// ---------------------------------------------------------------------------
// About and Help

void TfBNF::About1Click() {
  Guarded([&] {
    if (!fAbout_) return;
    const QRect main = frameGeometry();
    const QRect about = fAbout_->frameGeometry();
    // Centres one frame on the other. With the main window at left 100 and 400 wide, the 316 wide
    // About window goes to 100 + 200 - 158 = 142.
    fAbout_->move(main.left() + main.width() / 2 - about.width() / 2, main.top() + main.height() / 2 - about.height() / 2);
    fAbout_->exec();
  });
}

void TfBNF::Help2Click() {
  Guarded([&] {
    if (!fHelp_) return;
    const QRect main = frameGeometry();
    const QRect help = fHelp_->frameGeometry();
    // Only the height is centred; the left edges line up. With the main window at top 200 and 360
    // high, a help window 300 high goes to 200 + 180 - 150 = 230.
    fHelp_->move(main.left(), main.top() + main.height() / 2 - help.height() / 2);
    fHelp_->exec();
  });
}

}  // namespace vxt
