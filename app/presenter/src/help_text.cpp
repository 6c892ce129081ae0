#include "presenter/help_text.h"

namespace vxt {

namespace {

constexpr const char* kHelp[] = {
    "Vexlar\u00AE BitName file creator for the 16 bit devices",
    "",
    "Introduction.",
    "=",
    "The Vexlar IDE shows every special function register (SFR) of a device, with its bit names and what they "
    "mean, in its code navigator. It takes that information from BitName files (.bnf) in the CompilerBitnames "
    "folder of its plug-in. Many devices, above all the 16 bit ones, come without such a file. An earlier tool "
    "made these files for the 8 bit devices; this one makes them for the 16 bit PIC24 and dsPIC33 devices.",
    "The tool reads the .ppi include file that the compiler installs for each device. It names the registers "
    "and bits and gives their addresses, but does not say what they are for; the explanations are taken from "
    "the device's datasheet.",
    "",
    "Requirements.",
    "=",
    "You need the datasheet of the device on disk: the PDF itself, as the vendor publishes it. The tool reads "
    "its text directly, page by page. A PDF that is damaged, password-protected or a scan without text is "
    "refused with a message, and nothing is written. A text conversion of the PDF works as well, when it keeps "
    "the text in reading order (pdftotext -raw).",
    "",
    "Existing Bitname file.",
    "=",
    "Before it starts, the tool looks whether a BitName file for the chosen device already exists in the "
    "CompilerBitnames folder of the plug-in. If so, it asks whether you want to continue. The tool never writes "
    "into that folder.",
    "",
    "Location of the created BitName files.",
    "=",
    "You choose the folder that receives the created BitName files. On the first run you are asked for it; "
    "later you can change it with Settings > Directory for BitName files... The menu item shows the current "
    "folder between square brackets. A folder that needs administrator rights may not be writable; the tool "
    "then asks for another one. After a generation the tool tells you where the file went.",
    "",
    "Private SFR Names and Bitnames.",
    "=",
    "Private description files extend the built-in SFR and bit names: one entry per line, written as "
    "name=description; lines beginning with ; are comments. The built-in names take precedence over private "
    "ones with the same name. The private files live in your own per-user settings folder; "
    "Settings > Edit Private SFRs opens them in the default editor for text files. After editing, "
    "Settings > Reload Private files reloads them, so that the changes apply to the next BitName file. There is "
    "room for about 4000 SFR names and 65000 bit names.",
    "",
    "Use as a stand-alone tool.",
    "=",
    "1. Download the datasheet of the device, the PDF (see Requirements).",
    "2. Start the tool.",
    "3. Choose the family and then the device. This is needed because the name of the datasheet file does not "
    "have to contain the device name.",
    "4. If a BitName file for the device already exists, decide whether to continue.",
    "5. Choose the datasheet, the PDF or its text, with File > Open Datasheet..., or in the file dialog that opens "
    "when you press the button.",
    "6. Press the button that shows the device name.",
    "7. The tool tells you where the created BitName file was stored.",
    "",
    "The Viewer.",
    "=",
    "A separate viewer plug-in for the IDE, not part of this program, shows all bits of an SFR with their "
    "descriptions in a pop-up window and can copy them to the clipboard. A check box puts the register name in "
    "front of each bit name, which helps with registers that differ only in a number.",
    "",
    "Note.",
    "=",
    "The descriptions are taken from the datasheet as well as possible, but they do not replace it: the "
    "datasheet stays indispensable.",
    "",
    "Limitations.",
    "=",
    "Information can be missing for four reasons:",
    "- A register name is written differently in the include file and in the datasheet.",
    "- Aliased registers: they are named in the include file but missing from the datasheet.",
    "- Bit ranges written in an unusual form in the datasheet: a pair such as bit 15,13 gives only two bits. "
    "Ranges written as bit 2-0, name2:name0 and name<2:0> are handled.",
    "- Bits that the include file lists more than once: only those found in the datasheet appear.",
};

}  // namespace

u16 HelpText() {
  u16 text;
  bool first = true;
  for (const char* line : kHelp) {
    if (!first) text += u'\n';
    text += FromUtf8(line);
    first = false;
  }
  return text;
}

}  // namespace vxt
