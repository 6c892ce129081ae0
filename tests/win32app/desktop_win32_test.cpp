// The Windows desktop program as a user meets it, driven from outside under Wine:
// the unattended start, the single instance, the settings saved at close, and the
// layout of the main window; and its Settings items made in the test's own process.
// Each test owns the IDE's and the tool's keys of the current user while it runs
// (the Wine prefix is the build's own) and gives them back at its end.
#include "desktop.h"
#include "platform/registry_store.h"
#include "support/test_support.h"
#include "support/win32_process.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vxt::test {
namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kIdeKey = L"Software\\Tellurane\\VexlarIDE\\Install";
constexpr const wchar_t* kToolKey = L"Software\\Brimwick\\VXT BNF Tool";
constexpr const wchar_t* kVolatileKey = L"Volatile Environment";
constexpr const wchar_t* kMainWindowClass = L"VxtBnfMainWindow";
constexpr const wchar_t* kDialogClass = L"#32770";
constexpr DWORD kPatience = 60000;  // Wine's first window in a prefix can take a while

fs::path Bin() { return fs::path(VXT_BIN_DIR); }
fs::path ExampleFolder() { return fs::path(VXT_SOURCE_DIR) / "examples"; }
const fs::path kExampleExpected = fs::path(VXT_TEST_DATA) / "example" / "P24FJ128GA010.bnf.expected";
const fs::path kReal = VXT_SHARED_REAL;

std::optional<std::wstring> ReadText(const wchar_t* key, const wchar_t* name) {
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  text.resize(text.find(L'\0'));
  return text;
}

void WriteText(const wchar_t* key, const wchar_t* name, const std::wstring& text) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text.c_str(),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

void WriteNumber(const wchar_t* key, const wchar_t* name, DWORD number) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &number, sizeof number), ERROR_SUCCESS);
}

/// A stand-in IDE with the bundled example's include file, a writable output folder and a per-user folder,
/// made known to the program through the current user's keys.
class DesktopUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAppData_ = ReadText(kVolatileKey, L"APPDATA");
    RegDeleteTreeW(HKEY_CURRENT_USER, kIdeKey);
    RegDeleteTreeW(HKEY_CURRENT_USER, kToolKey);
    fs::create_directories(includeFolder());
    fs::copy_file(ExampleFolder() / "include" / "P24FJ128GA010.PPI", includeFolder() / "P24FJ128GA010.PPI");
    fs::create_directories(outputFolder());
    fs::create_directories(scratch_ / "appdata");
    WriteText(kIdeKey, L"Compiler", (scratch_ / "ide" / "bin" / "vxtc.exe").native());
    WriteText(kIdeKey, L"Plugin", (scratch_ / "ide" / "plugin").native());
    WriteText(kVolatileKey, L"APPDATA", (scratch_ / "appdata").native());
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kIdeKey);
    RegDeleteTreeW(HKEY_CURRENT_USER, kToolKey);
    if (savedAppData_) WriteText(kVolatileKey, L"APPDATA", *savedAppData_);
  }

  fs::path includeFolder() const { return scratch_ / "ide" / "bin" / "VXT" / "Includes" / "PPI"; }
  fs::path outputFolder() const { return scratch_ / "out"; }
  fs::path privateFile() const { return scratch_ / "appdata" / "Brimwick" / "Vexlar BNF Tool" / "PrivateSFR16.txt"; }

  /// The tool's key as a later run finds it: window position and output folder.
  void SaveToolKey(DWORD left, DWORD top) {
    WriteNumber(kToolKey, L"Left16", left);
    WriteNumber(kToolKey, L"Top16", top);
    WriteText(kToolKey, L"BNFLocation16", outputFolder().native());
  }

  /// Starts the desktop program in the scratch folder (which holds no description file of its own).
  std::unique_ptr<ChildProcess> StartTool(const std::vector<std::wstring>& args = {}) {
    auto tool = std::make_unique<ChildProcess>(Bin() / "vxt-bnf-tool.exe", args, scratch_.path());
    EXPECT_TRUE(tool->started());
    return tool;
  }

  ScratchDir scratch_;

 private:
  std::optional<std::wstring> savedAppData_;
};

/// A device and its datasheet that the unattended start reads: the example's text or PDF, or the real device's PDF.
struct UnattendedCase {
  const char* name;
  std::wstring device;
  fs::path includeFile;  // put into the IDE's include folder
  fs::path datasheet;
  fs::path expected;  // the file it must give; empty: the command line's alone
};

class UnattendedStart : public DesktopUnderWine, public ::testing::WithParamInterface<UnattendedCase> {};

TEST_P(UnattendedStart, WritesWhatTheCommandLineWrites) {
  SaveToolKey(100, 100);
  ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, kToolKey, L"Left16"), ERROR_SUCCESS);  // the window goes to 100
  // The example's private descriptions, as the user keeps them: its expected file was worked out with them.
  fs::create_directories(privateFile().parent_path());
  fs::copy_file(ExampleFolder() / "PrivateSFR16.txt", privateFile());
  const UnattendedCase& c = GetParam();
  if (!fs::exists(c.datasheet)) GTEST_SKIP() << c.datasheet << " is not present";
  const fs::path include = includeFolder() / c.includeFile.filename();
  fs::copy_file(c.includeFile, include, fs::copy_options::skip_existing);
  // A read-only copy (the real device's file is) could not be removed with the scratch folder.
  fs::permissions(include, fs::perms::owner_write, fs::perm_options::add);
  const fs::path datasheet = c.datasheet;
  std::unique_ptr<ChildProcess> tool = StartTool({L"pic" + c.device, datasheet.native()});

  // The one stop of a run that finds its output folder set: the message that names that folder.
  HWND box = WaitForWindow(tool->id(), kDialogClass, kPatience);
  ASSERT_NE(box, nullptr) << "no message box";
  // It names that folder first; the run's bit summary follows.
  EXPECT_EQ(TextOf(box), L"Vexlar BitName file creator");
  const std::wstring message = MessageOf(box);
  const std::wstring folderLine = L"The BitName file will be copied to the specified save location " +
                                  outputFolder().native();
  EXPECT_EQ(message.substr(0, message.find(L'\r')), folderLine);
  ASSERT_TRUE(Press(box, L"OK"));
  ASSERT_TRUE(tool->EndsWithin(kPatience)) << "the program did not end after its unattended run";
  EXPECT_EQ(tool->Wait(), 0);

  const std::wstring bnf = L"P" + c.device + L".bnf";
  const fs::path written = outputFolder() / bnf;
  ASSERT_TRUE(fs::exists(written));
  const fs::path cliOutput = scratch_ / "cli";
  fs::create_directories(cliOutput);
  ChildProcess cli(Bin() / "vxt-bnf.exe",
                   {L"--include-dir", includeFolder().native(), L"--output-dir", cliOutput.native(), L"--standard",
                    (Bin() / "StandardSFR16.txt").native(), L"--private", privateFile().native(), c.device,
                    datasheet.native()});
  ASSERT_EQ(cli.Wait(), 0) << cli.err;
  const std::string bytes = ReadFile(written);
  EXPECT_EQ(bytes, ReadFile(cliOutput / bnf));
  if (!c.expected.empty()) {
    EXPECT_EQ(bytes, ReadFile(c.expected));
  }
  // A program that ends after its unattended run saves nothing: the value left out stays absent.
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kToolKey, L"Left16", RRF_RT_ANY, nullptr, nullptr, nullptr),
            ERROR_FILE_NOT_FOUND);
}

INSTANTIATE_TEST_SUITE_P(
    Datasheets, UnattendedStart,
    ::testing::Values(UnattendedCase{"Text", L"24FJ128GA010", ExampleFolder() / "include" / "P24FJ128GA010.PPI",
                                     ExampleFolder() / "PIC24FJ128GA010-datasheet.txt", kExampleExpected},
                      // Read by the PDF reader's process on the progress window's worker thread.
                      UnattendedCase{"Pdf", L"24FJ128GA010", ExampleFolder() / "include" / "P24FJ128GA010.PPI",
                                     fs::path(VXT_TEST_DATA) / "pdf" / "datasheet.pdf", kExampleExpected},
                      // The real device's PDF, when it is there: the command line's file (which scripts/windows.sh
                      // compares with the Linux build's).
                      UnattendedCase{"RealPdf", L"24FJ64GA002", kReal / "P24FJ64GA002.PPI",
                                     kReal / "PIC24FJ64GA002.pdf", {}}),
    [](const ::testing::TestParamInfo<UnattendedCase>& info) { return std::string(info.param.name); });

/// A datasheet that the unattended start cannot read, and what its last message says.
struct FailingStartCase {
  const char* name;
  const wchar_t* datasheet;      // in the scratch folder
  const char* content;           // nullptr: the file is not there
  const wchar_t* messagePart;    // found in the last message box
};

class FailingUnattendedStart : public DesktopUnderWine, public ::testing::WithParamInterface<FailingStartCase> {};

TEST_P(FailingUnattendedStart, WritesNothingAndExitsWithAFailure) {
  const FailingStartCase& c = GetParam();
  SaveToolKey(100, 100);
  const fs::path datasheet = scratch_.path() / c.datasheet;
  if (c.content) WriteFile(datasheet, c.content);
  std::unique_ptr<ChildProcess> tool = StartTool({L"pic24fj128ga010", datasheet.native()});

  // Every message box of the run is answered with OK; the last one tells why nothing was written.
  std::wstring lastMessage;
  for (DWORD waited = 0; waited < kPatience && !tool->EndsWithin(200); waited += 200) {
    std::vector<HWND> boxes = WindowsOf(tool->id(), kDialogClass);
    if (boxes.empty() || !IsWindowVisible(boxes.front())) continue;
    lastMessage = MessageOf(boxes.front());
    ASSERT_TRUE(Press(boxes.front(), L"OK"));
    Sleep(300);
  }
  ASSERT_TRUE(tool->EndsWithin(kPatience)) << "the program did not end after its unattended run";
  EXPECT_NE(tool->Wait(), 0);
  EXPECT_NE(lastMessage.find(c.messagePart), std::wstring::npos) << std::string(lastMessage.begin(), lastMessage.end());
  EXPECT_FALSE(fs::exists(outputFolder() / "P24FJ128GA010.bnf"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingUnattendedStart,
    ::testing::Values(FailingStartCase{"MissingDatasheet", L"no-such-datasheet.txt", nullptr, L"no-such-datasheet.txt"},
                      // Read on the progress window's worker thread: its failure reaches the message box.
                      FailingStartCase{"DamagedPdf", L"datasheet.pdf", "%PDF-1.4\n%%EOF\n",
                                       L"damaged or incomplete"}),
    [](const ::testing::TestParamInfo<FailingStartCase>& info) { return std::string(info.param.name); });

TEST_F(DesktopUnderWine, SecondStartLeavesAtOnceWhileTheFirstIsOpen) {
  SaveToolKey(100, 100);
  std::unique_ptr<ChildProcess> first = StartTool();
  HWND window = WaitForWindow(first->id(), kMainWindowClass, kPatience);
  ASSERT_NE(window, nullptr);

  std::unique_ptr<ChildProcess> second = StartTool();
  ASSERT_TRUE(second->EndsWithin(20000)) << "the second copy is still running";
  EXPECT_EQ(second->Wait(), 0);
  EXPECT_TRUE(WindowsOf(first->id(), kMainWindowClass).size() == 1u);

  // With the first one closed, the program can be started again.
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(first->EndsWithin(20000));
  std::unique_ptr<ChildProcess> third = StartTool();
  HWND again = WaitForWindow(third->id(), kMainWindowClass, kPatience);
  ASSERT_NE(again, nullptr);
  PostMessageW(again, WM_CLOSE, 0, 0);
  ASSERT_TRUE(third->EndsWithin(20000));
}

TEST_F(DesktopUnderWine, UnattendedSecondStartWritesNothingAndSaysWhyInABox) {
  SaveToolKey(100, 100);
  std::unique_ptr<ChildProcess> first = StartTool();
  HWND window = WaitForWindow(first->id(), kMainWindowClass, kPatience);
  ASSERT_NE(window, nullptr);

  const fs::path datasheet = ExampleFolder() / "PIC24FJ128GA010-datasheet.txt";
  std::unique_ptr<ChildProcess> second = StartTool({L"pic24fj128ga010", datasheet.native()});
  HWND box = WaitForWindow(second->id(), kDialogClass, kPatience);
  ASSERT_NE(box, nullptr) << "no message box tells why nothing was written";
  const std::wstring message = MessageOf(box);
  EXPECT_NE(message.find(L"Another copy of the program is running: nothing was written for 24FJ128GA010"),
            std::wstring::npos)
      << std::string(message.begin(), message.end());
  ASSERT_TRUE(Press(box, L"OK"));
  ASSERT_TRUE(second->EndsWithin(20000)) << "the second copy is still running";
  EXPECT_NE(second->Wait(), 0);
  EXPECT_FALSE(fs::exists(outputFolder() / "P24FJ128GA010.bnf"));
  EXPECT_TRUE(WindowsOf(first->id(), kMainWindowClass).size() == 1u);

  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(first->EndsWithin(20000));
}

/// The values of the tool's key as the system's registry tool prints them: name to type and data
/// ("Top16    REG_DWORD    0xa0" gives Top16 to "REG_DWORD 0xa0"). The test's paths are plain ASCII.
std::map<std::wstring, std::wstring> ToolKeyAsQueried() {
  ChildProcess reg(L"C:\\windows\\system32\\reg.exe", {L"query", L"HKCU\\" + std::wstring(kToolKey)});
  std::map<std::wstring, std::wstring> values;
  if (reg.Wait() != 0) return values;
  const std::wstring out(reg.out.begin(), reg.out.end());
  for (size_t start = 0; start < out.size();) {
    size_t end = out.find(L'\n', start);
    if (end == std::wstring::npos) end = out.size();
    std::wstring line = out.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.rfind(L"    ", 0) != 0) continue;  // the key's own name, blank lines
    std::vector<std::wstring> fields;  // separated by runs of four blanks
    for (size_t at = line.find_first_not_of(L' '); at != std::wstring::npos;) {
      const size_t gap = line.find(L"    ", at);
      fields.push_back(line.substr(at, gap == std::wstring::npos ? std::wstring::npos : gap - at));
      at = gap == std::wstring::npos ? gap : line.find_first_not_of(L' ', gap);
    }
    if (fields.size() == 3) values[fields[0]] = fields[1] + L" " + fields[2];
    if (fields.size() == 2) values[fields[0]] = fields[1] + L" ";  // an empty text
  }
  return values;
}

TEST_F(DesktopUnderWine, WindowPositionAndOutputFolderLandInTheRegistryAtClose) {
  SaveToolKey(130, 120);
  std::unique_ptr<ChildProcess> tool = StartTool();
  HWND window = WaitForWindow(tool->id(), kMainWindowClass, kPatience);
  ASSERT_NE(window, nullptr);
  RECT frame{};
  GetWindowRect(window, &frame);
  EXPECT_EQ(frame.left, 130);  // the saved position, applied unchanged
  EXPECT_EQ(frame.top, 120);

  SetWindowPos(window, nullptr, 150, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(tool->EndsWithin(20000));
  EXPECT_EQ(tool->Wait(), 0);

  const std::map<std::wstring, std::wstring> values = ToolKeyAsQueried();
  EXPECT_EQ(values.at(L"Left16"), L"REG_DWORD 0x96");
  EXPECT_EQ(values.at(L"Top16"), L"REG_DWORD 0xa0");
  EXPECT_EQ(values.at(L"BNFLocation16"), L"REG_SZ " + outputFolder().native());
}

/// An item of a menu found by its caption: its command and whether it shows checked.
struct MenuItem {
  UINT command = 0;
  bool checked = false;
};

std::optional<MenuItem> FindMenuItem(HMENU menu, const std::wstring& caption) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    if (caption != text) continue;
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    return MenuItem{GetMenuItemID(menu, i), (state & MF_CHECKED) != 0};
  }
  return std::nullopt;
}

/// Dialogs that answer every question at once and keep the messages shown.
class AnsweringDialogs : public Dialogs {
 public:
  std::vector<u16> messages;
  MsgAnswer Message(const u16& text, MsgKind, MsgButtons) override {
    messages.push_back(text);
    return MsgAnswer::Ok;
  }
  u16 OpenFile(const u16&, const u16&) override { return {}; }
  u16 SaveFile(const u16&, const u16&) override { return {}; }
  void RunWithProgress(const u16&, const std::function<void(WorkProgress&)>&) override {}
  u16 BrowseForFolder(const u16&, const u16&) override { return {}; }
};

// The windows are made in this process: a menu is read only by the process that owns it.
TEST_F(DesktopUnderWine, TheIncludeFileItemsShowTheSavedSettingsAndSaveTheirChange) {
  SaveToolKey(100, 100);
  WriteNumber(kToolKey, L"IncludeNames16", 1);
  RegistrySettingsStore store;
  AnsweringDialogs dialogs;
  PresenterServices services(store, dialogs);
  services.workingFolder = [this] { return FromPath(scratch_.path()) + u"\\"; };
  win32::Desktop desktop(GetModuleHandleW(nullptr), services);
  const HWND window = desktop.main().handle();
  HMENU settings = GetSubMenu(GetMenu(window), 1);
  ASSERT_NE(settings, nullptr);
  const std::optional<MenuItem> bits = FindMenuItem(settings, L"Add Bits from the Include File");
  const std::optional<MenuItem> names = FindMenuItem(settings, L"Bit Names from the Include File");
  ASSERT_TRUE(bits && names);
  EXPECT_FALSE(bits->checked);
  EXPECT_TRUE(names->checked);

  // As a click of each item: the item shows its new state, and the setting is saved at once.
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(names->command, 0), 0);
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(bits->command, 0), 0);
  EXPECT_FALSE(FindMenuItem(settings, L"Bit Names from the Include File")->checked);
  EXPECT_TRUE(FindMenuItem(settings, L"Add Bits from the Include File")->checked);
  EXPECT_EQ(store.ReadInteger(u"Software\\Brimwick\\VXT BNF Tool", u"IncludeNames16"), 0);
  EXPECT_EQ(store.ReadInteger(u"Software\\Brimwick\\VXT BNF Tool", u"IncludeBits16"), 1);
  EXPECT_TRUE(dialogs.messages.empty()) << ToUtf8(dialogs.messages.front());
}

/// The captions of a menu's items in their order, "-" for a separator.
std::vector<std::wstring> Captions(HMENU menu) {
  std::vector<std::wstring> captions;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    const bool separator = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    captions.push_back(separator ? L"-" : text);
  }
  return captions;
}

/// The child windows of window whose class is className, in their order.
std::vector<HWND> Children(HWND window, const wchar_t* className) {
  std::vector<HWND> children;
  for (HWND child = FindWindowExW(window, nullptr, className, nullptr); child;
       child = FindWindowExW(window, child, className, nullptr))
    children.push_back(child);
  return children;
}

/// The texts of a window's child windows of class className, in their order.
std::vector<std::wstring> ChildTexts(HWND window, const wchar_t* className) {
  std::vector<std::wstring> texts;
  for (HWND child : Children(window, className)) texts.push_back(TextOf(child));
  return texts;
}

TEST_F(DesktopUnderWine, MenusAndWindowsShowTheirCaptions) {
  SaveToolKey(100, 100);
  RegistrySettingsStore store;
  AnsweringDialogs dialogs;
  PresenterServices services(store, dialogs);
  services.workingFolder = [this] { return FromPath(scratch_.path()) + u"\\"; };
  win32::Desktop desktop(GetModuleHandleW(nullptr), services);
  const HWND window = desktop.main().handle();
  HMENU bar = GetMenu(window);
  EXPECT_EQ(Captions(bar), (std::vector<std::wstring>{L"&File", L"&Settings", L"&Help"}));
  // The shortcut keys after a tab, at the items' right edge.
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(Captions(file), (std::vector<std::wstring>{L"Open Datasheet...\tCtrl+O", L"Save Datasheet Text...",
                                                       L"&Recent Datasheets", L"-", L"Exit\tCtrl+Q"}));
  // No datasheet read yet: the recent list says so, greyed.
  HMENU recent = GetSubMenu(file, 2);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(Captions(recent), std::vector<std::wstring>{L"(no recent datasheets)"});
  EXPECT_TRUE(GetMenuState(recent, 0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(Captions(GetSubMenu(bar, 1)),
            (std::vector<std::wstring>{L"Directory for BitName files...[" + outputFolder().native() + L"]",
                                       L"Edit Private SFRs", L"-", L"Reload Private files", L"-",
                                       L"Add Bits from the Include File", L"Bit Names from the Include File"}));
  EXPECT_EQ(Captions(GetSubMenu(bar, 2)), (std::vector<std::wstring>{L"Help\tF1", L"About"}));

  // The Help and About windows, made with the main window and hidden until asked for.
  const HWND help = FindWindowW(L"VxtBnfHelpWindow", nullptr);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(TextOf(help), L"Help");
  EXPECT_EQ(ChildTexts(help, L"Button"), std::vector<std::wstring>{L"Close"});
  const HWND about = FindWindowW(L"VxtBnfAboutWindow", nullptr);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(TextOf(about), L"About");
  EXPECT_EQ(ChildTexts(about, L"Static").back(), L"by Brimwick - licence GPL-3.0-or-later");

  // The labels of the lists and the fields, each with its own mnemonic; the buttons, the write button without a
  // caption until a device is chosen.
  EXPECT_EQ(ChildTexts(window, L"Static"), (std::vector<std::wstring>{L"&Device", L"Fa&mily", L"Da&tasheet", L"",
                                                                      L"", L"Filte&r", L""}));
  EXPECT_EQ(ChildTexts(window, L"Button"),
            (std::vector<std::wstring>{L"&Browse\u2026", L"", L"&Open file", L"&Copy to IDE folder", L"Open fo&lder"}));

  // The written file's summary: its full path and its counts.
  SavedFileSummary summary{u"C:\\out\\P24FJ128GA010.bnf", u"C:\\out"};
  summary.registers = 7;
  summary.byDatasheet = 3;
  summary.byGenericFamily = 1;
  summary.byDefault = 2;
  summary.undescribed = 1;
  summary.bitLines = 12;
  desktop.main().ShowSavedFile(summary);
  const std::vector<std::wstring> statics = ChildTexts(window, L"Static");
  ASSERT_EQ(statics.size(), 7u);
  EXPECT_EQ(statics[3], L"Written: C:\\out\\P24FJ128GA010.bnf");
  EXPECT_EQ(statics[4], L"7 registers: 3 from the datasheet, 1 from a family, 2 by default, 1 without; 12 bit lines");
  // The window itself is never shown here: the button's own style says whether it is shown.
  const HWND openFolder = FindWindowExW(window, nullptr, L"Button", L"Open fo&lder");
  EXPECT_TRUE(GetWindowLongW(openFolder, GWL_STYLE) & WS_VISIBLE);
  // A run that wrote nothing puts its line in place of the summary, without the button to a folder.
  desktop.main().ShowRunStatus(u"Not written: cannot create 'C:\\out\\P24FJ128GA010.bnf'");
  const std::vector<std::wstring> status = ChildTexts(window, L"Static");
  ASSERT_EQ(status.size(), 7u);
  EXPECT_EQ(status[3], L"");
  EXPECT_EQ(status[4], L"Not written: cannot create 'C:\\out\\P24FJ128GA010.bnf'");
  EXPECT_FALSE(GetWindowLongW(openFolder, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(dialogs.messages.empty()) << ToUtf8(dialogs.messages.front());
}

/// A child window's place in its parent's client area.
RECT PlaceInParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

/// Width and height of a place.
SIZE SizeOf(const RECT& r) { return {r.right - r.left, r.bottom - r.top}; }


TEST_F(DesktopUnderWine, TheResultViewStacksBelowTheFileWrittenWithoutOverlap) {
  SaveToolKey(100, 100);
  RegistrySettingsStore store;
  AnsweringDialogs dialogs;
  PresenterServices services(store, dialogs);
  services.workingFolder = [this] { return FromPath(scratch_.path()) + u"\\"; };
  win32::Desktop desktop(GetModuleHandleW(nullptr), services);
  const HWND window = desktop.main().handle();
  SavedFileSummary summary{u"C:\\out\\P24FJ128GA010.bnf", u"C:\\out"};
  summary.registers = 1;
  summary.byDatasheet = 1;
  summary.bitLines = 1;
  desktop.main().ShowSavedFile(summary);
  ResultDisplay result;
  result.file = summary.file;
  result.registers = {ResultRegister{u"T3CON", u"TIMER3 CONTROL REGISTER", u"0x0112", u"140",
                                     DescriptionSource::Datasheet, {ResultBit{u"TON", 15, u"Timer3 On bit", {}}}}};
  result.allRegisters = 1;
  result.crossCheck = {u"Bits of the include file: 1, given by the datasheet: 1, added from the include file: 0, "
                       u"given by no bit line: 0 (in 0 registers).",
                       u"Bit lines whose name differs from the include file's: 0"};
  desktop.main().ShowResult(result);

  // The window has grown for the view; from the top down: the datasheet row, the file written over its lines, the
  // filter row, the tree, the bit check over its lines, the result's buttons, the write button.
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_GE(client.right, 500);
  const std::vector<HWND> statics = Children(window, L"Static");
  const std::vector<HWND> edits = Children(window, L"Edit");
  ASSERT_EQ(statics.size(), 7u);
  ASSERT_EQ(edits.size(), 2u);
  const HWND tree = FindWindowExW(window, nullptr, WC_TREEVIEWW, nullptr);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(TreeView_GetCount(tree), 2u);
  const HWND openFile = FindWindowExW(window, nullptr, L"Button", L"&Open file");
  const HWND write = GetWindow(FindWindowExW(window, nullptr, L"Button", L"&Browse\u2026"), GW_HWNDNEXT);
  const std::vector<std::pair<const char*, HWND>> stack = {
      {"datasheet field", edits[0]}, {"file written", statics[3]}, {"counts", statics[4]},
      {"filter field", edits[1]},    {"tree", tree},               {"bit check", statics[6]},
      {"Open file", openFile},       {"write button", write}};
  for (size_t i = 1; i < stack.size(); ++i) {
    const RECT above = PlaceInParent(stack[i - 1].second);
    const RECT below = PlaceInParent(stack[i].second);
    EXPECT_LE(above.bottom, below.top) << stack[i - 1].first << " overlaps " << stack[i].first;
  }
  EXPECT_GE(SizeOf(PlaceInParent(statics[4])).cy, 2 * 14);  // the counts wrap over two lines
  EXPECT_GE(SizeOf(PlaceInParent(statics[6])).cy, 4 * 14);  // the rows shown and the check's lines
  EXPECT_GE(SizeOf(PlaceInParent(tree)).cy, 100);
  EXPECT_LE(PlaceInParent(write).bottom, client.bottom);
  EXPECT_TRUE(dialogs.messages.empty()) << ToUtf8(dialogs.messages.front());
}

/// Chooses the row of list that reads text, as a click on it would: the window hears of the change.
void ChooseRow(HWND window, HWND list, const std::wstring& text) {
  const LRESULT row = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  ASSERT_NE(row, LB_ERR) << "no row " << std::string(text.begin(), text.end());
  if (GetWindowLongW(list, GWL_STYLE) & LBS_EXTENDEDSEL) {
    // A list of several choices: a click lets go of the others.
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    SendMessageW(list, LB_SETSEL, TRUE, row);
  } else {
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  }
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

TEST_F(DesktopUnderWine, SeveralDevicesChosenTogetherMakeTheButtonCountThem) {
  fs::copy_file(includeFolder() / "P24FJ128GA010.PPI", includeFolder() / "P24FJ96GA010.PPI");
  SaveToolKey(100, 100);
  std::unique_ptr<ChildProcess> tool = StartTool();
  HWND window = WaitForWindow(tool->id(), kMainWindowClass, kPatience);
  ASSERT_NE(window, nullptr);
  HWND familyList = GetWindow(FindWindowExW(window, nullptr, L"Static", L"Fa&mily"), GW_HWNDNEXT);
  HWND deviceList = GetWindow(FindWindowExW(window, nullptr, L"Static", L"&Device"), GW_HWNDNEXT);
  ChooseRow(window, familyList, L"24F");
  ChooseRow(window, deviceList, L"24FJ128GA010");
  ASSERT_NE(FindWindowExW(window, nullptr, L"Button", L"&Write P24FJ128GA010.bnf"), nullptr);
  // Shift and click on the second row: both are chosen.
  SendMessageW(deviceList, LB_SETSEL, TRUE, 1);
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(deviceList), LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(deviceList));
  EXPECT_EQ(SendMessageW(deviceList, LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_NE(FindWindowExW(window, nullptr, L"Button", L"&Write 2 BitName files"), nullptr);
  // One click brings the one device's button back.
  ChooseRow(window, deviceList, L"24FJ96GA010");
  EXPECT_EQ(SendMessageW(deviceList, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_NE(FindWindowExW(window, nullptr, L"Button", L"&Write P24FJ96GA010.bnf"), nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(tool->EndsWithin(20000));
}

TEST_F(DesktopUnderWine, ListsAndButtonFollowAResizeOfTheWindow) {
  SaveToolKey(100, 100);
  std::unique_ptr<ChildProcess> tool = StartTool();
  HWND window = WaitForWindow(tool->id(), kMainWindowClass, kPatience);
  ASSERT_NE(window, nullptr);
  // Each list below its label; the label's mnemonic leads to the list created after it.
  HWND familyLabel = FindWindowExW(window, nullptr, L"Static", L"Fa&mily");
  HWND familyList = GetWindow(familyLabel, GW_HWNDNEXT);
  HWND deviceLabel = FindWindowExW(window, nullptr, L"Static", L"&Device");
  HWND deviceList = GetWindow(deviceLabel, GW_HWNDNEXT);
  HWND datasheetLabel = FindWindowExW(window, nullptr, L"Static", L"Da&tasheet");
  HWND datasheetField = GetWindow(datasheetLabel, GW_HWNDNEXT);
  HWND browse = FindWindowExW(window, nullptr, L"Button", L"&Browse\u2026");
  ASSERT_TRUE(familyLabel && familyList && deviceLabel && deviceList && datasheetLabel && datasheetField && browse);
  ASSERT_EQ(TextOf(familyList), L"");  // lists and the field have no caption of their own
  // With a device chosen, the write button names its file.
  ChooseRow(window, familyList, L"24F");
  ChooseRow(window, deviceList, L"24FJ128GA010");
  HWND button = FindWindowExW(window, nullptr, L"Button", L"&Write P24FJ128GA010.bnf");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(IsWindowVisible(button) && IsWindowEnabled(button));
  EXPECT_TRUE(WindowsOf(tool->id(), kDialogClass).empty()) << "a message box came up";

  // The designed layout, at 96 dots per inch: labels on a line, the lists below them, the datasheet row across the
  // window below both lists, the button on the bottom panel under the device list.
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 347);
  EXPECT_EQ(client.bottom, 329);
  const RECT family = PlaceInParent(familyList);
  const RECT devices = PlaceInParent(deviceList);
  const RECT field = PlaceInParent(datasheetField);
  const RECT browsePlace = PlaceInParent(browse);
  const RECT pressed = PlaceInParent(button);
  for (auto [label, list] : {std::pair{familyLabel, family}, std::pair{deviceLabel, devices}}) {
    const RECT above = PlaceInParent(label);
    EXPECT_EQ(above.left, list.left);
    EXPECT_LE(above.bottom, list.top);
  }
  EXPECT_EQ(family.left, 8);
  EXPECT_EQ(family.top, 22);
  EXPECT_EQ(SizeOf(family).cx, 137);
  EXPECT_EQ(SizeOf(family).cy, 73);
  EXPECT_EQ(devices.left, 151);
  EXPECT_EQ(devices.top, 22);
  EXPECT_EQ(SizeOf(devices).cx, 185);
  EXPECT_EQ(devices.bottom, field.top - 3);
  const RECT label = PlaceInParent(datasheetLabel);
  EXPECT_EQ(label.left, 8);
  EXPECT_LE(label.right, field.left);
  EXPECT_EQ(field.top, browsePlace.top);
  EXPECT_LE(field.right, browsePlace.left);
  EXPECT_EQ(browsePlace.right, 347 - 11);
  EXPECT_EQ(SizeOf(browsePlace).cy, SizeOf(field).cy);
  EXPECT_EQ(pressed.left, 151);
  EXPECT_EQ(pressed.top, 329 - 31 + 2);
  EXPECT_EQ(SizeOf(pressed).cx, 185);
  EXPECT_LT(field.bottom, pressed.top);

  // Made larger: the device list, the field and the button take the new room; the family list stays.
  RECT frame{};
  GetWindowRect(window, &frame);
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 80,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT grownDevices = PlaceInParent(deviceList);
  EXPECT_EQ(SizeOf(grownDevices).cx, 185 + 100);
  EXPECT_EQ(SizeOf(grownDevices).cy, SizeOf(devices).cy + 80);
  const RECT grownField = PlaceInParent(datasheetField);
  EXPECT_EQ(grownField.top, field.top + 80);
  EXPECT_EQ(SizeOf(grownField).cx, SizeOf(field).cx + 100);
  const RECT movedBrowse = PlaceInParent(browse);
  EXPECT_EQ(movedBrowse.left, browsePlace.left + 100);
  EXPECT_EQ(movedBrowse.top, browsePlace.top + 80);
  const RECT movedButton = PlaceInParent(button);
  EXPECT_EQ(movedButton.top, pressed.top + 80);
  EXPECT_EQ(SizeOf(movedButton).cx, 185 + 100);
  const RECT sameFamily = PlaceInParent(familyList);
  EXPECT_TRUE(EqualRect(&sameFamily, &family));

  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(tool->EndsWithin(20000));
}

}  // namespace
}  // namespace vxt::test
