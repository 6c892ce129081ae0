// The dialogs and message boxes of the desktop program, shown with Qt Widgets.
#pragma once

#include "presenter/dialogs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vxt {

/// Dialogs shown as Qt's modal dialogs over an owner window.
class QtDialogs : public Dialogs {
 public:
  /// The window the dialogs belong to; none gives application-modal dialogs.
  void SetOwner(QWidget* owner) { owner_ = owner; }

  MsgAnswer Message(const u16& text, MsgKind kind, MsgButtons buttons) override;
  u16 OpenFile(const u16& fileName, const u16& filter) override;
  std::vector<u16> OpenFiles(const u16& fileName, const u16& filter) override;
  void StartFileDialogsIn(const u16& folder) override { startFolder_ = folder; }
  u16 SaveFile(const u16& fileName, const u16& filter) override;
  void RunWithProgress(const u16& caption, const std::function<void(WorkProgress&)>& work) override;
  u16 BrowseForFolder(const u16& prompt, const u16& startFolder) override;

 private:
  QPointer<QWidget> owner_;
  u16 startFolder_;  // where the file dialogs open; empty: where Qt chooses
};

/// Text of a message as a Qt text: CR LF and a lone CR become a line feed.
QString MessageText(const u16& text);

/// Qt name filters of a "Caption|mask|Caption|mask" filter (masks of one caption joined by ";"); a mask in
/// fileName ("*24FJ64GA002.txt") comes first under the first caption, so the dialog opens on it.
QStringList NameFilters(const u16& fileName, const u16& filter);

}  // namespace vxt
