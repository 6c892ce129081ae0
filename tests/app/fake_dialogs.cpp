/*
 * Stands in for the dialogs without showing a window. A call is first logged in shown, then passed
 * to onShow, and only then answered from the front of its queue, so the callback can still queue
 * the answer to the very dialog it sees. An empty queue yields the default answer, and Messages
 * and Count read the log afterwards.
 */
#include "fake_dialogs.h"

namespace vxt::test {

MsgAnswer FakeDialogs::Message(const u16& text, MsgKind kind, MsgButtons buttons) {
  shown.push_back({ShownDialog::Type::Message, ToUtf8(text), kind, buttons, {}});
  if (onShow) onShow(shown.back());
  if (!answers.empty()) {
    MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  // An unscripted question gets No, so a test must ask for a Yes explicitly.
  return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

u16 FakeDialogs::OpenFile(const u16& fileName, const u16& filter) {
  shown.push_back({ShownDialog::Type::OpenFile, ToUtf8(fileName), MsgKind::Plain, MsgButtons::Ok, ToUtf8(filter)});
  if (onShow) onShow(shown.back());
  // An empty name stands for a cancelled dialog.
  if (files.empty()) return {};
  std::string f = files.front();
  files.pop_front();
  return FromUtf8(f);
}

u16 FakeDialogs::BrowseForFolder(const u16& prompt) {
  shown.push_back({ShownDialog::Type::Folder, ToUtf8(prompt), MsgKind::Plain, MsgButtons::Ok, {}});
  if (onShow) onShow(shown.back());
  if (folders.empty()) return {};
  std::string f = folders.front();
  folders.pop_front();
  return FromUtf8(f);
}

std::vector<std::string> FakeDialogs::Messages() const {
  std::vector<std::string> out;
  for (const ShownDialog& d : shown)
    if (d.type == ShownDialog::Type::Message) out.push_back(d.text);
  return out;
}

int FakeDialogs::Count(ShownDialog::Type type) const {
  int n = 0;
  for (const ShownDialog& d : shown) n += d.type == type ? 1 : 0;
  return n;
}

}  // namespace vxt::test
