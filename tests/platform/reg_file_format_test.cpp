// The settings file's text format on its own: what a parse finds, that a document is written back line for
// line, the escapes of texts, and the decoding of the file's bytes.
#include "platform/reg_file_format.h"
#include "support/decode_bytes.h"

#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vxt::regfile {
namespace {

using test::DecodeBytes;

TEST(RegFileFormatTest, ParsesSectionsAndEntriesWithTheirLines) {
  const u16 text =
      u"Windows Registry Editor Version 5.00\r\n"
      u"; exported\r\n"
      u"\r\n"
      u"[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
      u"\"x\"=\"y\"\r\n"
      u"[HKEY_CURRENT_USER\\\\Software\\Brimwick\\VXT BNF Tool\\]\r\n"
      u"@=\"default\"\r\n"
      u"; a note\r\n"
      u"\"Top16\"=dword:fffffffb\r\n"
      u"\"Path\"=hex(2):25,00,\\\r\n"
      u"  41,00,00,00\r\n"
      u"\"Blob\"=hex:01\r\n";
  const Document doc = Parse(text, "settings.reg");
  // The preamble holds the lines between the header and the first key line, blank ones included,
  // but not the header itself.
  EXPECT_EQ(doc.preamble, (std::vector<u16>{u"; exported", u""}));
  ASSERT_EQ(doc.sections.size(), 2u);

  const Section& other = doc.sections[0];
  // Sections of other root keys are parsed and kept, so that they can be written back, but are
  // marked as not belonging to the current user.
  EXPECT_FALSE(other.currentUser);
  EXPECT_EQ(other.header, u"HKEY_LOCAL_MACHINE\\Software\\Other");
  EXPECT_EQ(other.line, 4);

  const Section& tool = doc.sections[1];
  EXPECT_TRUE(tool.currentUser);
  // The root is taken off, and the doubled and the trailing backslash of the key line are gone.
  EXPECT_EQ(tool.key, u"Software\\Brimwick\\VXT BNF Tool");
  EXPECT_EQ(tool.line, 6);
  // A comment inside a section is an entry too, with isValue false, which keeps its place among
  // the values. The five are the default value, the note, Top16, Path and Blob.
  ASSERT_EQ(tool.entries.size(), 5u);
  EXPECT_TRUE(tool.entries[0].isValue);
  EXPECT_EQ(tool.entries[0].name, u"");
  EXPECT_EQ(tool.entries[0].text, u"default");
  EXPECT_FALSE(tool.entries[1].isValue);
  EXPECT_EQ(tool.entries[1].line, 8);
  EXPECT_EQ(tool.entries[2].type, ValueType::Dword);
  // The parser keeps the 32 bits unsigned; reading them as -5 is left to the user of the document.
  EXPECT_EQ(tool.entries[2].dword, 0xFFFFFFFBu);
  EXPECT_EQ(tool.entries[3].type, ValueType::ExpandString);
  // The bytes are UTF-16 with the low byte first: 25,00 is "%", 41,00 is "A", and the closing
  // 00,00 is dropped.
  EXPECT_EQ(tool.entries[3].text, u"%A");
  EXPECT_EQ(tool.entries[3].line, 10);
  EXPECT_EQ(tool.entries[3].raw.Lines(), (std::vector<u16>{u"\"Path\"=hex(2):25,00,\\", u"  41,00,00,00"}));
  EXPECT_EQ(tool.entries[4].type, ValueType::Other);

  // Written back, every line is as it was, with the file's own line ends.
  EXPECT_TRUE(doc.form.crlf);
  EXPECT_EQ(Serialize(doc), text);
}

TEST(RegFileFormatTest, TheFirstLineEndDecidesTheLineEndsWrittenBack) {
  struct Case {
    u16 text;
    u16 written;
  };
  // In the first case the header ends with LF, so the later CR LF becomes LF too, and the last
  // line, which had no line end, gets one.
  const Case cases[] = {
      {u"REGEDIT4\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"x\"",
       u"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"x\"\n"},
      {u"REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"x\"\n",
       u"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"x\"\r\n"},
      // Carriage returns doubled before a line feed are one line end, whichever the file's line ends are.
      {u"REGEDIT4\n\r\r\n[HKEY_CURRENT_USER\\K]\r\r\n\"V\"=\"x\"\r\r\n",
       u"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"x\"\n"},
  };
  for (const Case& c : cases) {
    // What was written must be a fixed point: parsing it and writing it once more changes nothing.
    const u16 written = Serialize(Parse(c.text, "f"));
    EXPECT_EQ(Serialize(Parse(written, "f")), written) << "written again unchanged: " << ToUtf8(c.text);
  }
  for (const Case& c : cases) EXPECT_EQ(Serialize(Parse(c.text, "f")), c.written) << ToUtf8(c.text);
  EXPECT_FALSE(Document().form.crlf) << "a new file ends its lines with LF";
}

TEST(RegFileFormatTest, TheOlderHeaderIsReadAndTheCurrentOneWritten) {
  const Document doc = Parse(u"REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"x\"\n", "old.reg");
  EXPECT_EQ(Serialize(doc), u"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"x\"\n");
}

TEST(RegFileFormatTest, ABlankTextIsAnEmptyDocument) {
  // A text with nothing but blanks needs no header line, so a new or emptied file is not an error.
  EXPECT_TRUE(Parse(u"", "f").sections.empty());
  EXPECT_TRUE(Parse(u" \r\n\t\n", "f").sections.empty());
}

TEST(RegFileFormatTest, KeysAreNormalisedAndNamesCompareWithoutLetterCase) {
  // Leading, doubled and trailing backslashes all go, so different spellings of a key compare
  // equal.
  EXPECT_EQ(NormaliseKey(u"\\Software\\\\Brimwick\\VXT BNF Tool\\\\"), u"Software\\Brimwick\\VXT BNF Tool");
  EXPECT_EQ(NormaliseKey(u"\\"), u"");
  EXPECT_EQ(NormaliseKey(u""), u"");
  EXPECT_TRUE(SameName(u"BNFLocation16", u"bnflocation16"));
  EXPECT_TRUE(SameName(u"Volatile Environment", u"VOLATILE ENVIRONMENT"));
  // A name that is only the beginning of another one does not match.
  EXPECT_FALSE(SameName(u"Top16", u"Top1"));
  EXPECT_FALSE(SameName(u"Top16", u"Top17"));
  // "@" is 0x40 and "`" is 0x60, the same distance apart as "A" and "a", so a comparison that
  // merely ignored that bit would take them as equal.
  EXPECT_FALSE(SameName(u"a@", u"A`"));  // the characters beside the letters are not letters of another case
  // Letters beyond ASCII fold as well, also to ASCII ones and to more than one.
  EXPECT_TRUE(SameName(u"\u00C4rger", u"\u00E4RGER"));
  EXPECT_TRUE(SameName(u"\u212Aey", u"key"));  // the Kelvin sign is a capital K
  // The sharp s folds to two letters, so names of different lengths can be equal and a length
  // check beforehand would be wrong.
  EXPECT_TRUE(SameName(u"Stra\u00DFe", u"STRASSE"));
  EXPECT_FALSE(SameName(u"\u00C4", u"A"));
}

TEST(RegFileFormatTest, EntriesAreWrittenAsTheRegistryEditorWritesThem) {
  EXPECT_EQ(Quote(u"C:\\out \"new\""), u"\"C:\\\\out \\\"new\\\"\"");
  EXPECT_EQ(StringEntry(u"BNFLocation16", u"/home/me").raw.Lines(), std::vector<u16>{u"\"BNFLocation16\"=\"/home/me\""});
  // The empty name stands for the key's default value, which the format writes as an unquoted @.
  EXPECT_EQ(StringEntry(u"", u"d").raw.Lines(), std::vector<u16>{u"@=\"d\""});
  EXPECT_EQ(DwordEntry(u"Top16", 100).raw.Lines(), std::vector<u16>{u"\"Top16\"=dword:00000064"});
  EXPECT_EQ(DwordEntry(u"Left16", 0xFFFFFFD8u).raw.Lines(), std::vector<u16>{u"\"Left16\"=dword:ffffffd8"});
  // A line break cannot stand inside quotes: the text is written as its UTF-16 bytes and read back whole.
  const Entry twoLines = StringEntry(u"V", u"a\r\nb");
  // Each character takes two bytes, low byte first: a is 61,00, the line break 0d,00,0a,00, b is
  // 62,00, and 00,00 ends the text.
  EXPECT_EQ(twoLines.raw.Lines(), std::vector<u16>{u"\"V\"=hex(1):61,00,0d,00,0a,00,62,00,00,00"});
  Document doc;
  // The fields are the header text, the current-user flag, the key, the line and the entries; the
  // line is 0 because this section came from no file.
  doc.sections.push_back(Section{u"HKEY_CURRENT_USER\\K", true, u"K", 0, {twoLines}});
  const Document back = Parse(Serialize(doc), "f");
  ASSERT_EQ(back.sections.size(), 1u);
  ASSERT_EQ(back.sections[0].entries.size(), 1u);
  EXPECT_EQ(back.sections[0].entries[0].type, ValueType::String);
  EXPECT_EQ(back.sections[0].entries[0].text, u"a\r\nb");
}

TEST(RegFileFormatTest, DecodesUtf8AndUtf16WithTheirByteOrderMarksAndEncodesThemAgain) {
  struct Case {
    std::string bytes;
    u16 text;
    FileForm::Encoding encoding;
  };
  // The UTF-16 text contains zero bytes, so its length of 10 is given explicitly: 2 for the mark,
  // 2 each for x and é, and 4 for the surrogate pair D83D DE00, which is U+1F600.
  const Case cases[] = {
      {"caf\xC3\xA9", u"caf\u00E9", FileForm::Encoding::Utf8},
      {"\xEF\xBB\xBFx\xC3\xA9", u"x\u00E9", FileForm::Encoding::Utf8WithByteOrderMark},
      {std::string("\xFF\xFEx\0\xE9\0\x3D\xD8\x00\xDE", 10), u"x\u00E9\U0001F600", FileForm::Encoding::Utf16LE},
  };
  for (const Case& c : cases) {
    FileForm form;
    EXPECT_EQ(DecodeBytes(c.bytes, "f", form), c.text) << c.bytes;
    EXPECT_EQ(form.encoding, c.encoding) << c.bytes;
    EXPECT_EQ(EncodeText(c.text, form), c.bytes) << "written back as it was read";
  }
  FileForm form;
  try {
    DecodeBytes("line 1\nline 2\nline \xE9 3\n", "settings.reg", form);
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_EQ(std::string(e.what()), "settings.reg:3: the text is not UTF-8");
  }
}

// A file is decoded as its blocks are read: a character or a byte-order mark cut between two blocks, and a
// fault found in a later block, give what the whole bytes give.
TEST(RegFileFormatTest, BytesFedInBlocksOfAnySizeDecodeAsTheWholeBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    u16 text;                      // when decoded
    FileForm::Encoding encoding;
    const char* error;             // else
  };
  const Case cases[] = {
      {"Utf8", "a\n\xC3\xA9\xE2\x82\xAC\n\xF0\x9D\x84\x9E!", u"a\n\u00E9\u20AC\n\U0001D11E!", FileForm::Encoding::Utf8, nullptr},
      {"Utf8WithByteOrderMark", "\xEF\xBB\xBF\xE2\x82\xAC\r\nz", u"\u20AC\r\nz", FileForm::Encoding::Utf8WithByteOrderMark, nullptr},
      {"Utf16", std::string("\xFF\xFEx\0\n\0\x34\xD8\x1E\xDD", 10), u"x\n\U0001D11E", FileForm::Encoding::Utf16LE, nullptr},
      {"ByteOrderMarkAlone", "\xFF\xFE", u"", FileForm::Encoding::Utf16LE, nullptr},
      {"Empty", "", u"", FileForm::Encoding::Utf8, nullptr},
      {"OneByte", "x", u"x", FileForm::Encoding::Utf8, nullptr},
      {"NotUtf8", "1\n2\n\xC3\xA9\xC3\n4\n", u"", FileForm::Encoding::Utf8, "f:3: the text is not UTF-8"},
      {"NotUtf8AfterAFault", "1\n\xFF\n\xFE\n", u"", FileForm::Encoding::Utf8, "f:2: the text is not UTF-8"},
      {"CutAtTheEnd", "1\n2\n\xE2\x82", u"", FileForm::Encoding::Utf8, "f:3: the text is not UTF-8"},
      {"OddUtf16", std::string("\xFF\xFEx\0y", 5), u"", FileForm::Encoding::Utf16LE,
       "f: the UTF-16 text ends in the middle of a character"},
  };
  for (const Case& c : cases) {
    // Block sizes run from single bytes to the whole text, so each possible cut occurs; the lower
    // bound of 1 lets the empty text run as well.
    for (size_t block = 1; block <= std::max<size_t>(c.bytes.size(), 1); ++block) {
      for (size_t expected : {size_t{0}, c.bytes.size()}) {  // the file's size, unknown or known
        SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block) + " bytes, " +
                     (expected ? "size known" : "size unknown"));
        TextDecoder decoder(expected);
        // Feeding stands outside the try block: a fault met in a block must be held back and
        // reported by Finish, which is the call that knows the file name.
        for (size_t at = 0; at < c.bytes.size(); at += block) decoder.Feed(std::string_view(c.bytes).substr(at, block));
        try {
          const DecodedText decoded = decoder.Finish("f");
          // Reaching this line in a case that expects an error fails here, and an error in a case
          // that expects none fails in the handler below.
          EXPECT_EQ(c.error, nullptr) << "no error";
          EXPECT_EQ(u16v(decoded.text.get(), decoded.length), c.text);
          EXPECT_EQ(decoded.encoding, c.encoding);
        } catch (const SettingsError& e) {
          EXPECT_EQ(std::string(e.what()), c.error ? c.error : "no error");
        }
      }
    }
  }
}

}  // namespace
}  // namespace vxt::regfile
