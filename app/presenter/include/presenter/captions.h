// The texts that the Qt and the native windows both show: the menus and their
// items, the buttons, the titles of the windows and message boxes, the lines of
// the progress dialog and of the written file's summary. Both windows take them
// from here, so that the two programs read alike.
// A "&" marks the letter of a menu's keyboard mnemonic (Alt+F opens File), as
// both toolkits write it. The shortcut keys shown beside an item (Ctrl+O) are
// each window's own: a Qt action shows its key sequence itself, a native menu
// item carries the key's name after a tab.
#pragma once

#include "common/text.h"
#include "presenter/main_view.h"

namespace vxt::captions {

/// The File menu.
inline constexpr u16v kFileMenu = u"&File";
/// File: asks for the datasheet, the PDF or its text, and the documents that go with it (Ctrl+O).
inline constexpr u16v kOpenDatasheetItem = u"Open Datasheet...";
/// File: saves a datasheet's text, as the scan reads it, into a file.
inline constexpr u16v kSaveDatasheetTextItem = u"Save Datasheet Text...";
/// File: closes the window and ends the program (Ctrl+Q).
inline constexpr u16v kExitItem = u"Exit";

/// The Settings menu.
inline constexpr u16v kSettingsMenu = u"&Settings";
/// Settings: asks for the output folder; once it is known, the folder follows between square brackets.
inline constexpr u16v kOutputFolderItem = u"Directory for BitName files...";
/// Settings: opens the private description file with its program.
inline constexpr u16v kEditPrivateItem = u"Edit Private SFRs";
/// Settings: reads the description files again.
inline constexpr u16v kReloadPrivateItem = u"Reload Private files";
/// Settings, checked or not: each register also gets the include file's bits that no document gives.
inline constexpr u16v kIncludeBitsItem = u"Add Bits from the Include File";
/// Settings, checked or not: bit lines take the include file's names for their bits.
inline constexpr u16v kIncludeNamesItem = u"Bit Names from the Include File";

/// The Help menu.
inline constexpr u16v kHelpMenu = u"&Help";
/// Help: shows the Help window (F1).
inline constexpr u16v kHelpItem = u"Help";
/// Help: shows the About window.
inline constexpr u16v kAboutItem = u"About";

/// The result view's button that opens the output folder.
inline constexpr u16v kOpenFolderButton = u"Open folder";
/// The result view's button that opens the file written.
inline constexpr u16v kOpenFileButton = u"Open file";
/// The result view's button that copies the file written into the IDE's CompilerBitnames folder.
inline constexpr u16v kCopyToIdeButton = u"Copy to IDE folder";
/// The label of the result view's filter.
inline constexpr u16v kFilterLabel = u"Filter";
/// The label of the datasheet field.
inline constexpr u16v kDatasheetLabel = u"Datasheet";
/// The datasheet field's button that asks for the documents (Ctrl+O).
inline constexpr u16v kBrowseButton = u"Browse\u2026";
/// The File menu's list of recent datasheets, when it is empty.
inline constexpr u16v kNoRecentItem = u"(no recent datasheets)";
/// The mark of a bit whose name is none of the include file's, before those names.
inline constexpr u16v kMisnamedMark = u"\u2260 include file: ";

/// The write button of a device: "Write P<device>.bnf".
u16 WriteButton(u16v device);
/// The write button of several devices: "Write <count> BitName files".
u16 WriteSeveralButton(std::size_t count);
/// A device of a run for several devices as one line: the device, its state and its counts or reason.
u16 DeviceOutcomeLine(const DeviceOutcomeDisplay& outcome);

/// A register of the result view as one line: name, address, page, source and description.
u16 ResultRegisterLine(const ResultRegister& r);
/// A bit of the result view as one line: name, number, description and, for a marked bit, the include file's names.
u16 ResultBitLine(const ResultBit& b);
/// The result view's heading: the file and how many of its registers the filter shows.
u16 ResultHeading(const ResultDisplay& result);

/// The Help window's title.
inline constexpr u16v kHelpTitle = u"Help";
/// The button that closes the Help window.
inline constexpr u16v kCloseButton = u"Close";
/// The About window's title (the window has no title bar; the system's window lists show it).
inline constexpr u16v kAboutTitle = u"About";
/// The About window's line under the program line: who made it, and its licence.
inline constexpr u16v kCreditLine = u"by Brimwick - licence GPL-3.0-or-later";

/// The title of every message box and of the progress dialog.
inline constexpr u16v kMessageTitle = u"Vexlar BitName file creator";
/// The progress dialog's button that stops the work.
inline constexpr u16v kCancelButton = u"Cancel";
/// The progress dialog's line once Cancel was pressed, until the work has stopped.
inline constexpr u16v kCancellingLine = u"Cancelling...";

/// The file type that a file dialog offers when it is given none; each toolkit adds its own mask of all files.
inline constexpr u16v kAllFilesType = u"All files";

/// The first line of the written file's summary: "Written: " and the file's full path.
u16 WrittenLine(u16v file);

/// The result pane after a run that wrote nothing because the user said no or cancelled.
inline constexpr u16v kCancelledLine = u"Cancelled: nothing written";

/// The result pane after a run for several devices: "Written: <written> of <total> BitName files in <folder>", or
/// "Not written: none of the <total> BitName files" when none was written.
u16 SeveralWrittenLine(std::size_t written, std::size_t total, u16v folder);

/// The result pane after a run that could not write its file: "Not written: " and why.
u16 NotWrittenLine(u16v reason);

/// The second line of the written file's summary: the registers by where their descriptions came from, and the
/// bit lines ("2 registers: 0 from the datasheet, 0 from a family, 1 by default, 1 without; 0 bit lines").
u16 CountsLine(const SavedFileSummary& summary);

}  // namespace vxt::captions
