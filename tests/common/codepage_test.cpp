// The code pages of the 8-bit files: a single-byte code page decodes through a table of its 256 bytes,
// which must give what the system's converter gives for the whole text; encoding writes "?" for what the
// code page lacks. (Decoding block by block is checked through the line reader.)
#include "common/codepage.h"
#include "common/errors.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#ifdef VXT_TEST_WITH_ICU
#include <unicode/ucnv.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

#include <string>
#include <utility>

namespace vxt {
namespace {

using test::CaseName;

// Checks Codepage in both directions: bytes to UTF-16 and back, the names it accepts, and whether
// ASCII survives unchanged. The parameterized test feeds the 256 byte values to Codepage and to
// the platform's converter (ICU or the Windows API) and compares the results unit by unit. The
// remaining tests use fixed strings, and where the platforms' tables or accepted names differ, the
// expectations are split by platform.
std::string AllBytes() {
  std::string bytes;
  // The counter is an int because an 8-bit one could not reach 256 to end the loop. Each byte
  // lands at the index equal to its value, so an index in the decoded text names its byte.
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

class SingleByteCodepageTest : public ::testing::TestWithParam<const char*> {};

#ifdef VXT_TEST_WITH_ICU
/// The text of bytes as ICU's converter of that name decodes them in one call.
u16 DecodedBySystem(const char* name, const std::string& bytes) {
  UErrorCode err = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(name, &err);
  EXPECT_TRUE(U_SUCCESS(err)) << name;
  if (U_FAILURE(err)) return {};
  // Room for two UTF-16 units per byte plus 16 spare, 528 for the 256 bytes; the text is cut to
  // the returned length below.
  u16 out(bytes.size() * 2 + 16, u'\0');
  // ucnv_open can leave a warning in err even when it succeeds, so the status is cleared before
  // the conversion.
  err = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                  static_cast<int32_t>(bytes.size()), &err);
  // The converter is closed before the status is checked, so it is released whether or not the
  // conversion worked.
  ucnv_close(conv);
  EXPECT_TRUE(U_SUCCESS(err)) << name;
  out.resize(static_cast<size_t>(n));
  return out;
}
#elif defined(_WIN32)
/// The text of bytes as MultiByteToWideChar decodes them in one call.
u16 DecodedBySystem(const char* name, const std::string& bytes) {
  // Every name in the suite's list below needs a row here. A name without one leaves cp at 0,
  // which is CP_ACP, and the comparison would then run against the machine's ANSI code page.
  const std::pair<std::string, UINT> numbers[] = {{"windows-1252", 1252}, {"windows-1250", 1250}, {"windows-1251", 1251},
                                                  {"ibm-850", 850},        {"iso-8859-1", 28591},   {"iso-8859-15", 28605},
                                                  {"koi8-r", 20866},       {"ibm-037", 37}};
  UINT cp = 0;
  for (const auto& [n, number] : numbers)
    if (n == name) cp = number;
  u16 out(bytes.size() * 2 + 16, u'\0');
  // wchar_t is 16 bits wide on Windows, so the UTF-16 buffer can be passed through the cast.
  const int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()),
                                    reinterpret_cast<wchar_t*>(out.data()), static_cast<int>(out.size()));
  EXPECT_GT(n, 0) << name;
  // A failed call returns 0 and gives an empty text, which the caller's size assertion then stops.
  out.resize(static_cast<size_t>(n > 0 ? n : 0));
  return out;
}
#endif

#if defined(VXT_TEST_WITH_ICU) || defined(_WIN32)
TEST_P(SingleByteCodepageTest, TableDecodingEqualsTheConvertersDecodingOfTheWholeText) {
  const Codepage codepage = Codepage::Named(GetParam());
  const std::string bytes = AllBytes();
  const u16 expected = DecodedBySystem(GetParam(), bytes);
  // Both sizes are asserted first because the loop below indexes both texts up to 255.
  ASSERT_EQ(expected.size(), 256u);
  const u16 decoded = codepage.Decode(bytes);
  ASSERT_EQ(decoded.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(decoded[b], expected[b]) << "byte " << b;
}
#endif

// The code page names contain "-", which GoogleTest does not allow in test names, so they pass
// through CaseName.
INSTANTIATE_TEST_SUITE_P(Cases, SingleByteCodepageTest,
                         ::testing::Values("windows-1252", "windows-1250", "windows-1251", "ibm-850", "iso-8859-1",
                                           "iso-8859-15", "koi8-r", "ibm-037"),
                         [](const auto& info) { return CaseName(info.param); });

TEST(CodepageTest, SystemDefaultIsTheAnsiCodePageAndKeepsAscii) {
  const Codepage codepage = Codepage::SystemDefault();
#ifdef _WIN32
  // The expected name is built from GetACP at run time, since the ANSI code page depends on the
  // machine's settings.
  EXPECT_EQ(codepage.name(), "windows-" + std::to_string(GetACP()));
#else
  EXPECT_EQ(codepage.name(), "windows-1252");
#endif
  EXPECT_TRUE(codepage.KeepsAscii());
}

TEST(CodepageTest, Windows1252CharactersTheFilesRelyOn) {
  const Codepage codepage = Codepage::Named("windows-1252");
  // "ÿ" and "þ" separate the fields of the sorted lists; "€", "–" and "©" are common in datasheets.
  const std::string bytes = "\xFF\xFE\x80\x96\xA9\xE9\x9F";
  // 0x80, 0x96 and 0x9F map to U+20AC, U+2013 and U+0178, while 0xFF, 0xFE, 0xA9 and 0xE9 keep
  // their own value. The sample thus covers table entries that differ from the byte and entries
  // that equal it.
  const u16 text = u"\u00FF\u00FE\u20AC\u2013\u00A9\u00E9\u0178";
  EXPECT_EQ(codepage.Decode(bytes), text);
  EXPECT_EQ(codepage.Encode(text), bytes);
}

TEST(CodepageTest, LongTextsKeepEveryCharacterWhereverTheHighOnesStand) {
  const Codepage codepage = Codepage::Named("windows-1252");
  // Moves one high byte through each of 40 positions among ASCII characters, with a second high
  // byte always at the end. With at = 3, byte 3 is 0x80, the other 39 run from a space up to "G",
  // and byte 40 is 0xE9.
  for (size_t at = 0; at < 40; ++at) {
    std::string bytes;
    for (size_t i = 0; i < 40; ++i) bytes += static_cast<char>(i == at ? '\x80' : ' ' + static_cast<char>(i % 90));
    bytes += "\xE9";
    u16 text;
    // Going through unsigned char prevents sign extension: where char is signed, 0xE9 would
    // otherwise widen to 0xFFE9.
    for (const char c : bytes) text += static_cast<char16_t>(static_cast<unsigned char>(c));
    // Widening alone turns 0x80 into U+0080, but windows-1252 has the euro sign there.
    text[at] = u'\u20AC';
    text.back() = u'\u00E9';
    SCOPED_TRACE(at);
    EXPECT_EQ(codepage.Decode(bytes), text);
    EXPECT_EQ(codepage.Encode(text), bytes);
    text[at] = u'\u4E2D';  // a character the code page lacks
    bytes[at] = '?';
    EXPECT_EQ(codepage.Encode(text), bytes);
  }
}

TEST(CodepageTest, CharacterTheCodePageLacksIsEncodedAsQuestionMark) {
  EXPECT_EQ(Codepage::Named("windows-1252").Encode(u"a\u4E2Db\u0410"), "a?b?");
  EXPECT_EQ(Codepage::Named("iso-8859-1").Encode(u"\u20AC\u00FF"), "?\xFF");
  EXPECT_EQ(Codepage::Named("windows-1251").Encode(u"\u0410\u00E9"), "\xC0?");
  EXPECT_EQ(Codepage::Named("windows-1252").Encode(u16(1, u'\xD800')), "?") << "a lone surrogate";
  EXPECT_EQ(Codepage::Named("windows-1252").Encode(u""), "");
}

TEST(CodepageTest, UnknownNameThrowsNamingIt) {
  try {
    Codepage::Named("no-such-codepage-xyz");
    FAIL() << "no error";
  } catch (const CodepageError& e) {
    // The message quotes the name as it was given, and name() returns it without the surrounding
    // text.
    EXPECT_STREQ(e.what(), "unknown code page 'no-such-codepage-xyz'");
    EXPECT_EQ(e.name(), "no-such-codepage-xyz");
  }
  EXPECT_THROW(Codepage::Named(""), CodepageError);
}

TEST(CodepageTest, NamesAreKeptAsGiven) {
  EXPECT_EQ(Codepage::Named("cp1252").name(), "cp1252");
  // The alias must also select the right table: 0x80 decodes to the euro sign, as under
  // windows-1252.
  EXPECT_EQ(Codepage::Named("cp1252").Decode("\x80"), u"\u20AC");
}

TEST(CodepageTest, KeepsAsciiOnlyWhenEveryAsciiCharacterIsItsOwnByte) {
  EXPECT_TRUE(Codepage::Named("windows-1250").KeepsAscii());
  EXPECT_TRUE(Codepage::Named("windows-1251").KeepsAscii());
  // EBCDIC puts even the letters elsewhere; "A" is 0xC1 there, not 0x41.
  EXPECT_FALSE(Codepage::Named("ibm-037").KeepsAscii()) << "EBCDIC";
#ifdef _WIN32
  EXPECT_TRUE(Codepage::Named("ibm-850").KeepsAscii()) << "Windows maps 0x1A, 0x1C and 0x7F to themselves";
  EXPECT_THROW(Codepage::Named("UTF-16LE"), CodepageError) << "no 8-bit code page of Windows";
#else
  // The same name gives a different answer than on Windows, because the converter's table here
  // moves three control positions.
  EXPECT_FALSE(Codepage::Named("ibm-850").KeepsAscii()) << "0x1A, 0x1C and 0x7F are other characters";
  EXPECT_FALSE(Codepage::Named("UTF-16LE").KeepsAscii()) << "two bytes a character";
#endif
}

}  // namespace
}  // namespace vxt
