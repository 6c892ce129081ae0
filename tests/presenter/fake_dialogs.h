// A scripted stand-in for the program's dialogs: answers are queued by the test,
// every dialog shown is logged with its text.
#pragma once

#include "presenter/dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vxt::test {

/// One dialog as it was shown.
struct ShownDialog {
  enum class Type { Message, OpenFile, SaveFile, Folder } type;
  std::string text;  ///< message text, file-name mask or folder prompt (UTF-8)
  MsgKind kind = MsgKind::Plain;
  MsgButtons buttons = MsgButtons::Ok;
  std::string filter;  ///< filter of a file dialog; the folder a folder dialog starts in
};

/// One report of a long piece of work to its progress dialog.
struct ProgressReport {
  std::string text;
  int done = 0;
  int total = 0;
};

/// A progress dialog as the work saw it: its reports go to a list, and Cancel is pressed once a given number of
/// reports has come, or once the work has asked a given number of times whether it was.
class FakeProgress : public WorkProgress {
 public:
  FakeProgress(std::vector<ProgressReport>& reports, std::optional<int> cancelAfter, std::optional<int> cancelAtAsk)
      : reports_(reports), cancelAfter_(cancelAfter), cancelAtAsk_(cancelAtAsk) {}
  void Report(const u16& text, int done, int total) override { reports_.push_back({ToUtf8(text), done, total}); }
  bool Cancelled() const override {
    ++asked_;
    return (cancelAfter_ && static_cast<int>(reports_.size()) >= *cancelAfter_) ||
           (cancelAtAsk_ && asked_ >= *cancelAtAsk_);
  }

 private:
  std::vector<ProgressReport>& reports_;
  std::optional<int> cancelAfter_;
  std::optional<int> cancelAtAsk_;
  mutable int asked_ = 0;
};

/// Dialogs answered from queues; an unscripted message is answered Ok (No for a question),
/// an unscripted file or folder dialog is cancelled. Work under a progress dialog runs at once, on the
/// calling thread.
class FakeDialogs : public Dialogs {
 public:
  std::deque<MsgAnswer> answers;     ///< answers to messages, in order
  std::deque<std::string> files;     ///< answers to file dialogs ("" cancels)
  std::deque<std::vector<std::string>> fileSets;  ///< answers to dialogs of several files, before files (none cancels)
  std::deque<std::string> folders;   ///< answers to folder dialogs ("" cancels)
  std::deque<std::string> saveFiles; ///< answers to save dialogs ("" cancels)
  std::vector<std::string> progressCaptions;  ///< the caption of every progress dialog shown, in order
  std::vector<ProgressReport> progressReports;  ///< every report of the work, in order
  std::optional<int> cancelAfter;    ///< Cancel is pressed once this many reports have come
  std::optional<int> cancelAtAsk;    ///< Cancel is pressed when the work asks this many times whether it was
  std::vector<ShownDialog> shown;    ///< every dialog shown, in order
  std::string fileDialogFolder;      ///< where the next file dialogs would open
  /// Called while a dialog is shown, before it is answered (to look at the windows then).
  std::function<void(const ShownDialog&)> onShow;

  MsgAnswer Message(const u16& text, MsgKind kind, MsgButtons buttons) override {
    Show({ShownDialog::Type::Message, ToUtf8(text), kind, buttons, {}});
    if (!answers.empty()) {
      const MsgAnswer answer = answers.front();
      answers.pop_front();
      return answer;
    }
    if (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoDefaultNo) return MsgAnswer::No;
    return MsgAnswer::Ok;
  }

  void StartFileDialogsIn(const u16& folder) override { fileDialogFolder = ToUtf8(folder); }
  u16 OpenFile(const u16& fileName, const u16& filter) override {
    Show({ShownDialog::Type::OpenFile, ToUtf8(fileName), MsgKind::Plain, MsgButtons::Ok, ToUtf8(filter)});
    return Next(files);
  }

  std::vector<u16> OpenFiles(const u16& fileName, const u16& filter) override {
    if (fileSets.empty()) return Dialogs::OpenFiles(fileName, filter);
    Show({ShownDialog::Type::OpenFile, ToUtf8(fileName), MsgKind::Plain, MsgButtons::Ok, ToUtf8(filter)});
    std::vector<u16> chosen;
    for (const std::string& f : fileSets.front()) chosen.push_back(FromUtf8(f));
    fileSets.pop_front();
    return chosen;
  }

  u16 SaveFile(const u16& fileName, const u16& filter) override {
    Show({ShownDialog::Type::SaveFile, ToUtf8(fileName), MsgKind::Plain, MsgButtons::Ok, ToUtf8(filter)});
    return Next(saveFiles);
  }

  void RunWithProgress(const u16& caption, const std::function<void(WorkProgress&)>& work) override {
    progressCaptions.push_back(ToUtf8(caption));
    FakeProgress progress(progressReports, cancelAfter, cancelAtAsk);
    work(progress);
  }

  u16 BrowseForFolder(const u16& prompt, const u16& startFolder) override {
    Show({ShownDialog::Type::Folder, ToUtf8(prompt), MsgKind::Plain, MsgButtons::Ok, ToUtf8(startFolder)});
    return Next(folders);
  }

  /// Texts of the messages shown, in order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const ShownDialog& d : shown)
      if (d.type == ShownDialog::Type::Message) texts.push_back(d.text);
    return texts;
  }

  /// Number of dialogs of a type shown.
  int Count(ShownDialog::Type type) const {
    int n = 0;
    for (const ShownDialog& d : shown) n += d.type == type ? 1 : 0;
    return n;
  }

 private:
  void Show(ShownDialog dialog) {
    shown.push_back(std::move(dialog));
    if (onShow) onShow(shown.back());
  }

  static u16 Next(std::deque<std::string>& queue) {
    if (queue.empty()) return {};
    const std::string answer = queue.front();
    queue.pop_front();
    return FromUtf8(answer);
  }
};

}  // namespace vxt::test
