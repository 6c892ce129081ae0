/*
 * Every dialog here is shown modally and answers with plain values: a message box with an answer,
 * the file and folder dialogs with paths, where empty means nothing was chosen. The three COM
 * dialogs follow one course: create, set types, options and start folder, show over the owner,
 * then turn the chosen shell items into paths. Options and folders must be set before the showing,
 * and results exist only after it succeeded. COM must already be initialised on the calling
 * thread. A dialog that cannot be created throws, so callers can tell that from a cancelled one.
 */
#include "native_dialogs.h"

#include "presenter/captions.h"
#include "progress_window.h"
#include "window_support.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <stdexcept>

namespace vxt::win32 {

namespace {

/// A COM interface pointer released at the end of its scope.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  // A copy would release the same interface a second time, so the pointer stays with one owner.
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  // For calls that return a new reference through a pointer argument. It overwrites without
  // releasing, so each ComPtr is filled once only.
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Strips spaces and tabs at both ends; a text of nothing else becomes empty. For "  a b " the
// first kept index is 2 and the last 4, so 4 - 2 + 1 = 3 characters remain.
std::wstring Trimmed(std::wstring_view s) {
  const size_t first = s.find_first_not_of(L" \t");
  if (first == std::wstring_view::npos) return {};
  return std::wstring(s.substr(first, s.find_last_not_of(L" \t") - first + 1));
}

bool HasWildcard(std::wstring_view s) { return s.find_first_of(L"*?") != std::wstring_view::npos; }

}  // namespace

// Splits filter at each bar and pairs the parts. With "Text (*.txt)|*.txt" and the file name
// "*24FJ.txt", the result is "Text (*24FJ.txt)" with that mask, followed by "Text (*.txt)" with
// "*.txt".
std::vector<FileType> FileTypes(u16v fileName, u16v filter) {
  std::vector<FileType> types;
  const std::wstring all = Wide(filter);
  std::vector<std::wstring> parts;
  // The part after the last bar is stored before the loop ends, so an empty filter still gives one
  // empty part.
  for (size_t start = 0;;) {
    const size_t bar = all.find(L'|', start);
    parts.push_back(all.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
    if (bar == std::wstring::npos) break;
    start = bar + 1;
  }
  // A caption left without masks at the end is dropped: "A|*.a|B" gives one type. The single part
  // of an empty filter gives none, which brings in the fallback below.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) types.push_back({Trimmed(parts[i]), Trimmed(parts[i + 1])});
  if (types.empty()) types.push_back({Wide(captions::kAllFilesType) + L" (*.*)", L"*.*"});
  const std::wstring mask = Wide(fileName);
  if (HasWildcard(mask)) {
    const std::wstring& first = types.front().caption;
    // The caption is cut before its own bracketed masks, so that the new mask replaces them. It is
    // a copy, as the insertion moves the elements that first refers to.
    const std::wstring caption = Trimmed(first.substr(0, first.find(L'(')));
    types.insert(types.begin(), {caption + L" (" + mask + L")", mask});
  }
  return types;
}

MsgAnswer NativeDialogs::Message(const u16& text, MsgKind kind, MsgButtons buttons) {
  UINT style = MB_SETFOREGROUND;
  switch (kind) {
    case MsgKind::Plain: break;
    case MsgKind::Information: style |= MB_ICONINFORMATION; break;
    case MsgKind::Error: style |= MB_ICONERROR; break;
  }
  switch (buttons) {
    case MsgButtons::Ok: style |= MB_OK; break;
    case MsgButtons::OkCancel: style |= MB_OKCANCEL; break;
    case MsgButtons::YesNo: style |= MB_YESNO; break;
    // The second button is No, so pressing Enter at once declines.
    case MsgButtons::YesNoDefaultNo: style |= MB_YESNO | MB_DEFBUTTON2; break;
  }
  // A box without an owner on the screen is a task-modal one of its own, so that a start without a shown
  // window (the unattended one) still has it on the task bar.
  const HWND owner = owner_ && IsWindowVisible(owner_) ? owner_ : nullptr;
  if (!owner) style |= MB_TASKMODAL;
  switch (MessageBoxW(owner, Wide(text).c_str(), Wide(captions::kMessageTitle).c_str(), style)) {
    case IDOK: return MsgAnswer::Ok;
    case IDYES: return MsgAnswer::Yes;
    case IDNO: return MsgAnswer::No;
    default:
      // Reached by IDCANCEL and also when the box could not be shown: a question then counts as
      // declined, other boxes as cancelled.
      return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoDefaultNo ? MsgAnswer::No : MsgAnswer::Cancel;
  }
}

namespace {

/// The path of a shell item in the file system, or the empty text.
u16 ItemPath(IShellItem* item) {
  PWSTR path = nullptr;
  // Items without a place in the file system fail here, and callers treat the empty text as no
  // choice.
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) return {};
  u16 result = FromWide(path);
  // The shell allocated the text for the caller, who has to free it once it is copied.
  CoTaskMemFree(path);
  return result;
}

/// Gives a file dialog the file types of fileName and filter; the strings must outlive the dialog's showing.
void SetTypes(IFileDialog* dialog, const std::vector<FileType>& types) {
  std::vector<COMDLG_FILTERSPEC> specs;
  // The specs only point into types, so the caller's vector must stay unchanged as well as alive.
  for (const FileType& type : types) specs.push_back({type.caption.c_str(), type.masks.c_str()});
  dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
  // The index counts from 1, so this preselects the first type, which is the file-name mask when
  // there is one.
  dialog->SetFileTypeIndex(1);
}

}  // namespace

u16 NativeDialogs::OpenFile(const u16& fileName, const u16& filter) {
  std::vector<u16> files = AskForFiles(fileName, filter, false);
  // Without multiple selection the list has one path at most; a cancelled dialog gives the empty
  // text.
  return files.empty() ? u16() : std::move(files.front());
}

std::vector<u16> NativeDialogs::OpenFiles(const u16& fileName, const u16& filter) {
  return AskForFiles(fileName, filter, true);
}

// Shared by the single and the multiple choice, which differ only in the selection option. The
// result is empty when the user cancels.
std::vector<u16> NativeDialogs::AskForFiles(const u16& fileName, const u16& filter, bool several) {
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.Out()))))
    throw std::runtime_error("The file dialog cannot be shown");
  // Kept in a local for the whole function because the dialog uses its strings while it is shown.
  const std::vector<FileType> types = FileTypes(fileName, filter);
  SetTypes(dialog.get(), types);
  FILEOPENDIALOGOPTIONS options = 0;
  // The present options are read first so that the dialog's defaults survive the added flags.
  dialog->GetOptions(&options);
  options |= FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST;
  if (several) options |= FOS_ALLOWMULTISELECT;
  dialog->SetOptions(options);
  // A mask already stands among the file types; only a real name belongs in the name field.
  if (const std::wstring name = Wide(fileName); !name.empty() && !HasWildcard(name)) dialog->SetFileName(name.c_str());
  if (const std::wstring start = Wide(startFolder_); !start.empty()) {
    ComPtr<IShellItem> folder;
    // A start folder that no longer exists is passed over, and the dialog opens where the system
    // chooses.
    if (SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(folder.Out()))))
      dialog->SetFolder(folder.get());
  }
  if (FAILED(dialog->Show(owner_))) return {};  // cancelled
  ComPtr<IShellItemArray> chosen;
  if (FAILED(dialog->GetResults(chosen.Out()))) return {};
  DWORD count = 0;
  chosen->GetCount(&count);
  std::vector<u16> files;
  for (DWORD i = 0; i < count; ++i) {
    // Declared inside the loop so that each item is released before the next is fetched.
    ComPtr<IShellItem> item;
    if (FAILED(chosen->GetItemAt(i, item.Out()))) continue;
    if (u16 path = ItemPath(item.get()); !path.empty()) files.push_back(std::move(path));
  }
  return files;
}

u16 NativeDialogs::SaveFile(const u16& fileName, const u16& filter) {
  ComPtr<IFileSaveDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.Out()))))
    throw std::runtime_error("The file dialog cannot be shown");
  // No name is passed, so no mask type is added; the proposed name goes into the name field below.
  const std::vector<FileType> types = FileTypes(u"", filter);
  SetTypes(dialog.get(), types);
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // With the overwrite prompt the dialog itself asks before it accepts an existing file.
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_OVERWRITEPROMPT);
  if (!fileName.empty()) {
    // A proposal with a folder opens the dialog there, with the name alone in its name field.
    const std::wstring proposal = Wide(fileName);
    // For "C:\out\a.txt" the last separator is at index 6: the folder is "C:\out" and the name
    // "a.txt". Without a separator the whole proposal is the name.
    const size_t slash = proposal.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
      ComPtr<IShellItem> folder;
      const std::wstring folderPath = proposal.substr(0, slash);
      if (SUCCEEDED(SHCreateItemFromParsingName(folderPath.c_str(), nullptr, IID_PPV_ARGS(folder.Out()))))
        dialog->SetFolder(folder.get());
    }
    dialog->SetFileName(proposal.substr(slash == std::wstring::npos ? 0 : slash + 1).c_str());
  }
  if (FAILED(dialog->Show(owner_))) return {};  // cancelled
  ComPtr<IShellItem> chosen;
  if (FAILED(dialog->GetResult(chosen.Out()))) return {};
  return ItemPath(chosen.get());
}

// Blocks until work has returned, and passes on an exception that work threw.
void NativeDialogs::RunWithProgress(const u16& caption, const std::function<void(WorkProgress&)>& work) {
  RunInProgressWindow(caption, owner_, work);
}

u16 NativeDialogs::BrowseForFolder(const u16& prompt, const u16& startFolder) {
  // The system's folder picker: the file dialog that takes folders only, where a typed path is taken as it is.
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.Out()))))
    throw std::runtime_error("The folder dialog cannot be shown");
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // Limiting the choice to file system folders is what lets ItemPath return a path for it.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  const std::wstring title = Wide(prompt);
  dialog->SetTitle(title.c_str());
  if (const std::wstring start = Wide(startFolder); !start.empty()) {
    ComPtr<IShellItem> folder;
    if (SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(folder.Out()))))
      dialog->SetFolder(folder.get());
  }
  if (FAILED(dialog->Show(owner_))) return {};  // cancelled
  ComPtr<IShellItem> chosen;
  if (FAILED(dialog->GetResult(chosen.Out()))) return {};
  return ItemPath(chosen.get());
}

}  // namespace vxt::win32
