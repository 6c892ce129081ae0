/*
 * Drives the main window from start to close: construction restores the saved state, the first
 * showing settles the output folder, menu clicks act on settings and files, and closing saves
 * them. Many steps run inside Guarded, which turns an exception into an error box, so that one
 * failed step does not stop those after it. Members set early feed later steps: the folders found
 * at construction decide which description files are loaded, and the output folder read from the
 * store is the one tested at the first showing.
 */
#include "presenter/main_presenter.h"

#include "common/errors.h"
#include "common/text_helpers.h"
#include "common/version.h"
#include "core/generation.h"
#include "platform/locations.h"
#include "presenter/help_text.h"
#include "presenter/remembered.h"
#include "presenter/window_placement.h"

#include <stdexcept>

namespace vxt {

namespace {

// This caption stands until the first showing has settled an output folder; then Shown replaces it
// with kCaption and adds the version to the About line.
constexpr const char16_t* kDesignCaption = u"BitNames for the 16 bit devices";
constexpr const char16_t* kCaption = u"Vexlar\u00AE BitName file creator - 16 bit";
constexpr const char16_t* kAboutLine = u"Vexlar\u00AE 16 bit BitName file creator - ";
constexpr const char16_t* kSettingsNotSaved = u"The window position and the output folder could not be saved:";

}  // namespace

// The body must use services_, because the parameter has already been moved from.
MainPresenter::MainPresenter(MainView& view, PresenterServices services)
    : view_(view), services_(std::move(services)) {
  view_.SetTitle(kDesignCaption);
  std::vector<u16> families;
  for (u16v family : kDeviceFamilies) families.emplace_back(family);
  view_.SetFamilies(families);
  ShowButton();

  // Each step has a Guarded of its own, so a failure is reported and the remaining steps still
  // run. Their order matters: LoadToolKey sets outputFolder_ before ShowOutputFolder shows it, and
  // workingFolder_ and userFilesFolder_ must be known before LoadDescriptionFiles searches them.
  Guarded([&] { includeFolder_ = IncludeFolder(services_.store); });
  Guarded([&] { pluginBitnames_ = PluginBitnameFolder(services_.store); });
  Guarded([&] { LoadToolKey(); });
  Guarded([&] { workingFolder_ = services_.workingFolder(); });
  Guarded([&] { userFilesFolder_ = UserFilesFolder(services_.store, true); });
  Guarded([&] {
    if (!userFilesFolder_.empty()) CreatePrivateFiles(ToPath(userFilesFolder_), services_.codepage);
  });
  ShowOutputFolder();
  Guarded([&] { LoadDescriptionFiles(); });
  // An unattended start names its device itself.
  if (services_.arguments.size() != 2) Guarded([&] { RestoreChoice(); });
  // Arms Shown, which returns at once while this is false.
  firstShowing_ = true;
}

// Only the addresses are kept, so both windows must live as long as the presenter may use them.
void MainPresenter::AttachWindows(AboutView& about, HelpView& help) {
  about_ = &about;
  help_ = &help;
  about_->SetProgramLine(kAboutLine);
  help_->SetText(HelpText());
}

void MainPresenter::LoadToolKey() {
  // Asked before LoadToolSettings, which may create the key; afterwards a first run could no
  // longer be told from a later one.
  const bool existed = services_.store.KeyExists(kToolKey);
  ToolSettings tool;
  try {
    tool = LoadToolSettings(services_.store);
  } catch (const SettingsError& e) {
    if (existed) throw;  // a value of another type: shown as any other error
    // The reason (a read-only file system, a lock held by another program) on a line of its own.
    services_.dialogs.Message(u"Unable to create key! Exiting.\r\n" + FromUtf8(e.what()), MsgKind::Error,
                              MsgButtons::OkCancel);
    RequestTerminate();
    return;
  }
  if (tool.keyCreated) return;  // first run: the platform places the window, no output folder yet
  view_.MoveTo(tool.left.value_or(kDefaultWindowPos), tool.top.value_or(kDefaultWindowPos));
  const RememberedWindow remembered = LoadRememberedWindow(services_.store);
  // Both sizes must be present and positive. A saved width of 800 without a height leaves the
  // window as it is.
  if (remembered.width && remembered.height && *remembered.width > 0 && *remembered.height > 0)
    view_.ResizeTo(*remembered.width, *remembered.height);
  // A screen that is gone, or a position saved at another display scale, leaves the window where it can be seen.
  const WindowFrame frame = view_.Frame();
  const WindowFrame kept = KeptOnScreen(frame, view_.Screens());
  if (kept.width != frame.width || kept.height != frame.height) view_.ResizeTo(kept.width, kept.height);
  if (kept.left != frame.left || kept.top != frame.top) view_.MoveTo(kept.left, kept.top);
  outputFolder_ = tool.outputFolder;
  includeBits_ = SavedIncludeBits(services_.store);
  view_.SetIncludeBitsChecked(includeBits_);
  includeNames_ = SavedIncludeNames(services_.store);
  view_.SetIncludeNamesChecked(includeNames_);
}

// Starts from empty lists, so a reload does not pile up rows. The result is the number of rows the
// private file added: 1200 rows after the standard file and 1215 after both give 15. Without a
// user folder it is 0.
size_t MainPresenter::LoadDescriptionFiles() {
  defaults_.Clear();
  descriptionFiles_.clear();
  const std::filesystem::path standard =
      FindStandardDescriptionFile(ToPath(workingFolder_), services_.programFolder);
  if (!standard.empty()) {
    descriptionFiles_.push_back({standard, false, false});
    defaults_.Load(standard, services_.codepage);
  }
  const size_t standardRows = defaults_.rows().size();
  if (!userFilesFolder_.empty()) {
    const std::filesystem::path privateFile = ToPath(userFilesFolder_) / ToPath(kPrivateDescriptionFile);
    descriptionFiles_.push_back({privateFile, true, false});
    defaults_.Load(privateFile, services_.codepage);
  }
  return defaults_.rows().size() - standardRows;
}

// Takes effect once, but counts as done only when an output folder is settled. If CheckUserDir
// throws or returns false, firstShowing_ stays true and the next showing tries again.
void MainPresenter::Shown() {
  if (!firstShowing_) return;
  bool folderSet = false;
  if (!Guarded([&] { folderSet = CheckUserDir(); }) || !folderSet) return;
  if (about_) about_->SetProgramLine(u16(kAboutLine) + FromUtf8(VXT_VERSION));
  firstShowing_ = false;
  view_.SetTitle(kCaption);
  if (services_.arguments.size() == 2) Guarded([&] { UnattendedStart(); });
}

void MainPresenter::UnattendedStart() {
  view_.SetListsEnabled(false);
  const u16& given = services_.arguments[0];
  device_ = NormaliseDeviceName(given);
  // The program ends after the run whatever its outcome; the exit status tells whether the file was written.
  unattended_ = true;
  if (std::optional<GenerationError> refused = DeviceNameError(given)) {
    ShowError(refused->message);
  } else {
    documents_ = {services_.arguments[1]};
    // This inner Guarded is needed although Shown has one: an exception leaving here would skip
    // RequestTerminate, and the program would stay open.
    Guarded([&] { Run(); });
  }
  RequestTerminate();
}

void MainPresenter::RequestTerminate() {
  // Set before Quit, so that a Closing set off by it already sees the flag and saves nothing.
  terminateRequested_ = true;
  view_.Quit();
}

// An exception must not leave this method, since the window is to close whatever happens. That is
// why even the message box has a try of its own.
void MainPresenter::Closing() {
  if (terminateRequested_) return;  // a program asked to end saves nothing
  // A store that cannot be written is told, keeps what it held, and the window closes all the same.
  try {
    const WindowFrame frame = view_.Frame();
    SaveToolSettings(services_.store, frame.top, frame.left, outputFolder_);
    SaveRememberedWindow(services_.store, frame.width, frame.height,
                         familyRow_ ? u16(kDeviceFamilies[*familyRow_]) : u16(), device_);
  } catch (const std::exception& e) {
    try {
      services_.dialogs.Message(u16(kSettingsNotSaved) + u"\r\n" + FromUtf8(e.what()), MsgKind::Error,
                                MsgButtons::Ok);
    } catch (...) {
      // A message box that cannot be shown leaves nothing else to tell.
    }
  }
}

void MainPresenter::ExitClicked() { view_.Close(); }

void MainPresenter::EditPrivateClicked() {
  Guarded([&] {
    if (services_.shellOpen(userFilesFolder_ + kFolderSeparator + kPrivateDescriptionFile) != ShellOpenResult::Opened)
      services_.dialogs.Message(u"No program could open the private description file " +
                                    u16(kPrivateDescriptionFile) + u".\r\nIt is in the folder " + userFilesFolder_ +
                                    u"\r\nEdit it with a text editor, then choose Settings > Reload Private files.",
                                MsgKind::Information);
    // Enabled even when no program opened the file, because the message then tells the user to
    // edit it by hand and reload.
    view_.SetReloadEnabled(true);
  });
}

// The flag and the check mark change before the guarded save, so the choice holds for this session
// even if it cannot be stored. IncludeNamesClicked works the same way.
void MainPresenter::IncludeBitsClicked() {
  includeBits_ = !includeBits_;
  view_.SetIncludeBitsChecked(includeBits_);
  Guarded([&] { SaveIncludeBits(services_.store, includeBits_); });
}

void MainPresenter::IncludeNamesClicked() {
  includeNames_ = !includeNames_;
  view_.SetIncludeNamesChecked(includeNames_);
  Guarded([&] { SaveIncludeNames(services_.store, includeNames_); });
}

void MainPresenter::OpenOutputFolderClicked() {
  if (outputFolder_.empty()) return;
  Guarded([&] {
    if (services_.shellOpen(outputFolder_) != ShellOpenResult::Opened)
      services_.dialogs.Message(u"No program could open the folder " + outputFolder_, MsgKind::Information);
  });
}

void MainPresenter::AnotherStartRequested() { view_.BringToFront(); }

void MainPresenter::ReloadPrivateClicked() {
  Guarded([&] {
    const size_t read = LoadDescriptionFiles();
    const u16 file = userFilesFolder_.empty() ? u16(kPrivateDescriptionFile)
                                              : userFilesFolder_ + kFolderSeparator + kPrivateDescriptionFile;
    services_.dialogs.Message(u"Reloaded: " + IntToText(static_cast<long long>(read)) +
                                  (read == 1 ? u" private description from " : u" private descriptions from ") + file,
                              MsgKind::Information);
  });
}

void MainPresenter::AboutClicked() {
  Guarded([&] {
    if (!about_) return;
    const WindowPlace place = AboutPlace(view_.Frame(), about_->OuterSize());
    about_->MoveTo(place.left, place.top);
    about_->ShowModal();
  });
}

void MainPresenter::HelpClicked() {
  Guarded([&] {
    if (!help_) return;
    const WindowPlace place = HelpPlace(view_.Frame(), help_->OuterSize());
    help_->MoveTo(place.left, place.top);
    help_->ShowModal();
  });
}

// Lets no exception out. Guarded calls it from its catch handlers, where a second exception would
// escape to the caller.
void MainPresenter::ShowError(const std::string& message) {
  try {
    services_.dialogs.Message(FromUtf8(VisibleNuls(message)), MsgKind::Error, MsgButtons::Ok);
  } catch (...) {
    // A message box that cannot be shown leaves nothing else to tell.
  }
}

// Returns true only when the body ran to its end. Nothing is rolled back: members the body changed
// before it threw keep their new values.
bool MainPresenter::Guarded(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    ShowError(e.what());
  } catch (...) {
    ShowError("Unknown error");
  }
  return false;
}

}  // namespace vxt
