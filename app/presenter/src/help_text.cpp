/*
 * Builds the text of the help window from a table of literals in the program itself, so showing
 * help reads no file and cannot fail for want of one. HelpText turns the table's UTF-8 entries
 * into one UTF-16 string, and MainPresenter::AttachWindows hands that string to the help view.
 * Table and loop share one convention: an entry carries no line break of its own, because the loop
 * puts one between neighbours. Nothing is kept between calls, so each call builds the same text
 * anew.
 */
#include "presenter/help_text.h"

namespace vxt {

namespace {

// One entry is one paragraph, heading or list item, and an empty entry is a blank line.
// Neighbouring literals without a comma between them are joined by the compiler, so a long
// paragraph spans several source lines and is still one entry. A comma forgotten after a paragraph
// therefore merges it with the next without any error, and a comma put inside one cuts it in two.
// Where a sentence runs on, the space before the closing quote is needed, or two words grow
// together. The wording describes behaviour coded elsewhere, such as the start with two arguments
// in MainPresenter::Shown, so both must change together.
constexpr const char* kHelp[] = {
    "Vexlar\u00AE BitName file creator for the 16 bit devices",
    "",
    "Introduction.",
    "The Vexlar IDE shows every special function register (SFR) of a device, with its bit names and what they "
    "mean, in its code navigator. It takes that information from BitName files (.bnf) in the CompilerBitnames "
    "folder of its plug-in. Many devices, above all the 16 bit ones, come without such a file. An earlier tool "
    "made these files for the 8 bit devices; this one makes them for the 16 bit PIC24 and dsPIC33 devices.",
    "The tool reads the .ppi include file that the compiler installs for each device. It names the registers "
    "and bits and gives their addresses, but does not say what they are for; the explanations are taken from "
    "the device's datasheet.",
    "",
    "Requirements.",
    "You need the datasheet of the device: the PDF itself, as the vendor publishes it. There is nothing to "
    "convert: the tool reads the PDF's text directly, page by page. A PDF that is damaged, password-protected or "
    "a scan without text is refused with a message, and nothing is written. A text file made from the PDF works "
    "as well, when it keeps the text in reading order (pdftotext -raw).",
    "",
    "Existing Bitname file.",
    "Before it starts, the tool looks whether a BitName file for the chosen device already exists in the "
    "CompilerBitnames folder of the plug-in. If so, it asks whether you want to continue. The tool never writes "
    "into that folder.",
    "A file in the output folder is never replaced by mistake: when the datasheet never names the device, or the "
    "new file would have fewer registers described by the datasheet than the file it replaces, the tool shows the "
    "counts of both files and asks; No is the default, and only Yes writes.",
    "",
    "Location of the created BitName files.",
    "You choose the folder that receives the created BitName files. On the first run you are asked for it; "
    "later you can change it with Settings > Directory for BitName files... The menu item shows the current "
    "folder between square brackets. A folder that needs administrator rights may not be writable: the tool "
    "tries each folder when you choose it and asks for another one when it cannot write there. After a run the "
    "window says how it ended: Written and the file's full path, Cancelled when nothing was written at your "
    "word, or Not written and why; a file that could not be written leaves the earlier one as it was.",
    "",
    "Private SFR Names and Bitnames.",
    "Private description files extend the built-in SFR and bit names: one entry per line, written as "
    "name=description; lines beginning with ; are comments. The built-in names take precedence over private "
    "ones with the same name. The private files live in your own per-user settings folder; "
    "Settings > Edit Private SFRs opens them in the default editor for text files. After editing, "
    "Settings > Reload Private files reloads them and says how many private descriptions it read, so that the "
    "changes apply to the next BitName file. There is "
    "room for about 4000 SFR names and 65000 bit names.",
    "",
    "Use as a stand-alone tool.",
    "1. Download the datasheet of the device, the PDF, from the vendor (see Requirements).",
    "2. Start the tool and choose the family and then the device. The device is needed because the name of the "
    "datasheet file does not have to contain it. A family without include files says so in the device list, "
    "with the folder that was searched.",
    "3. Choose the PDF in the Datasheet field under the lists: Browse\u2026 (Ctrl+O, also File > Open "
    "Datasheet...) opens the file dialog in the folder of the last datasheet; you may also drop the PDF on the "
    "window, or take it from File > Recent Datasheets. Further documents of the device (chapters of its family "
    "reference manual) may be chosen with it. The field keeps the documents last used for each device. A "
    "datasheet chosen before any device proposes the device it names, when exactly one device of the include "
    "folder matches its file name or its first pages.",
    "4. Press Write P<device>.bnf, or Enter. Without a document in the field the file dialog opens first. If a "
    "BitName file for the device is already installed in the IDE, decide whether to continue. The tool reads the "
    "PDF and shows how far it is; Cancel stops it and writes nothing.",
    "5. The tool names the output folder; OK writes the file, Cancel writes nothing.",
    "6. The window shows the file written with its full path, and the registers by where their descriptions "
    "came from. The result view under it lists the registers as the IDE will show them, with address, page and "
    "the source of each description (datasheet, family, default or none); each unfolds to its bits, and bits "
    "whose name differs from the include file's are marked. The filter narrows the list, and the include file's "
    "bits are held against the written bit lines under it. Open file and Open folder show the file; Copy to IDE "
    "folder puts it where the IDE reads it, asking before it replaces a file there. The button stays ready for "
    "the next run.",
    "Started with two arguments, the device and the datasheet, the tool writes the file without asking for the "
    "datasheet and ends: exit status 0 when the file was written, 1 otherwise. While another copy of the tool "
    "runs, such a start writes nothing, says why and ends with exit status 1. A device without an include file "
    "gets the names of the nearest devices that have one.",
    "",
    "The Viewer.",
    "A separate viewer plug-in for the IDE, not part of this program, shows all bits of an SFR with their "
    "descriptions in a pop-up window and can copy them to the clipboard. A check box puts the register name in "
    "front of each bit name, which helps with registers that differ only in a number.",
    "",
    "Note.",
    "The descriptions are taken from the datasheet as well as possible, but they do not replace it: the "
    "datasheet stays indispensable.",
    "",
    "Limitations.",
    "Information can be missing for four reasons:",
    "- A register name is written differently in the include file and in the datasheet.",
    "- Aliased registers: they are named in the include file but missing from the datasheet.",
    "- Bit ranges written in an unusual form in the datasheet: a pair such as bit 15,13 gives only two bits. "
    "Ranges written as bit 2-0, name2:name0 and name<2:0> are handled.",
    "- Bits that the include file lists more than once: only those found in the datasheet appear.",
};

}  // namespace

// Joins the entries with a line feed between neighbours and none before the first or after the
// last, so n entries give n - 1 line feeds. The caller owns the returned string; the table stays
// untouched.
u16 HelpText() {
  u16 text;
  // A flag is used instead of testing text.empty(): if the first entry were a blank line, text
  // would still be empty at the second entry and the separator between them would be lost.
  bool first = true;
  for (const char* line : kHelp) {
    // The separator goes in front of an entry, not behind it. The entries "a", "" and "b" add a,
    // then a line feed, then a line feed and b, which gives one blank line between a and b.
    if (!first) text += u'\n';
    // Decoding entry by entry works because a literal never ends inside a multi-byte character.
    // The registered sign takes two bytes in UTF-8 and becomes one char16_t here. The literals
    // must reach this call as UTF-8, so the compiler's execution character set has to be UTF-8 for
    // the escaped characters in the table to come out right.
    text += FromUtf8(line);
    first = false;
  }
  // The lines are parted by bare line feeds, unlike the message boxes of MainPresenter, which use
  // a carriage return and a line feed. Code that shows this text has to accept that form.
  return text;
}

}  // namespace vxt
