// A scripted stand-in for the program's dialogs: answers are queued by the test,
// every dialog shown is logged with its text.
#pragma once

#include "app/dialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vxt::test {

/// One dialog as it was shown.
struct ShownDialog {
  enum class Type { Message, OpenFile, Folder } type;
  std::string text;  ///< message text, file-name mask or folder prompt (UTF-8)
  MsgKind kind = MsgKind::Plain;
  MsgButtons buttons = MsgButtons::Ok;
  std::string filter;  ///< filter of a file dialog
};

/// Dialogs answered from queues; an unscripted message is answered Ok (No for a question),
/// an unscripted file or folder dialog is cancelled.
class FakeDialogs : public Dialogs {
 public:
  std::deque<MsgAnswer> answers;     ///< answers to messages, in order
  std::deque<std::string> files;     ///< answers to file dialogs ("" cancels)
  std::deque<std::string> folders;   ///< answers to folder dialogs ("" cancels)
  std::vector<ShownDialog> shown;    ///< every dialog shown, in order
  /// Called while a message is shown, before it is answered (to look at the windows then).
  std::function<void(const ShownDialog&)> onShow;

  MsgAnswer Message(const u16& text, MsgKind kind, MsgButtons buttons) override;
  u16 OpenFile(const u16& fileName, const u16& filter) override;
  u16 BrowseForFolder(const u16& prompt) override;

  /// Texts of the messages shown, in order.
  std::vector<std::string> Messages() const;
  /// Number of dialogs of a type shown.
  int Count(ShownDialog::Type type) const;
};

}  // namespace vxt::test
