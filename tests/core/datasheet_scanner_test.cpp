// The datasheet scan: identity and page footers, filters, device sections, register
// headings, and the bit lines that give each register its bits, as the BitName file then
// writes them. Where the bits lie in the bit table is the bit table's tests' concern.
#include "core/scan_fixture.h"
#include "support/case_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxt {
namespace {

using ::testing::UnorderedElementsAreArray;
using test::BitLine;
using test::ByName;
using test::Datasheet;
using test::ScanFixture;

// Feeds short made-up datasheets to the scanner and checks what it leaves in the register table,
// in the bit rows and in the list of unmatched headings. Rules with many variants are tables of
// cases: a parameterized test puts a fixed start or end around the lines of a case and compares
// the outcome. Single tests cover what depends on several headings in a row, on errors or on a
// second run. Registers() has to fill the table before a scan, because headings are looked up in
// it. A second scan in the same test adds to the same tables, which keep their earlier rows.
const std::vector<std::string> kRegisters = {
    "SR",     "CORCON", "IPC0",    "U1MODE", "U2MODE",     "CONFIG3", "CONFIGA", "CONFIG", "CW1", "FICD",
    "DEVID",  "DEVREV", "RPINR1",  "RPINR2", "_TMP",       "ABC",     "OPTION_REG"};

// Its last word, DS12345B, becomes the identity: from then on a line that holds it with -page
// behind it is a footer. Tests that need page numbers therefore put this line first.
const std::string kBrand = "2011 Microchip Technology Inc. Preliminary DS12345B";

// ---------------------------------------------------------- identity and pages

struct PageCase {
  // ByName() turns it into the name of the test, and gtest wants those names to be unique within a
  // suite.
  const char* name;
  std::vector<std::string> lines;  // followed by the heading of SR
  // Kept as text because a section page such as 32-17 is not a single number. Empty means that no
  // page is known at the heading.
  const char16_t* page;
};

// Joins the fixture and the case, so that a test body can use the tables and GetParam() together.
class PageTest : public ScanFixture, public ::testing::WithParamInterface<PageCase> {};

// Puts the heading of SR behind the lines of the case and reads back the page stored with it.
// Since a heading takes the page of the last accepted footer, the result tells which lines count
// as footers and what number they leave.
TEST_P(PageTest, PageOfTheNextHeading) {
  Registers(kRegisters);
  // A copy, because GetParam() returns a const reference and the heading has to be appended.
  std::vector<std::string> lines = GetParam().lines;
  lines.push_back("REGISTER 4-1: SR: CPU STATUS REGISTER");
  Scan(lines);
  // Shows that the heading was stored at all. Without this check, a case that expects an empty
  // page would also pass when the heading was missed.
  EXPECT_EQ(Desc(u"SR"), u"CPU STATUS REGISTER");
  EXPECT_EQ(Page(u"SR"), u16(GetParam().page));
}

// Some results follow from how the number is cut out. One character is skipped after -page, so
// -page42 leaves 2. The text then ends at the first blank, or at a tab when no blank follows: 44,
// a tab and RevB give 44, but with Revision B the text runs past the tab up to the blank and is no
// number, so no page is set. A whole number is rewritten, 007 as 7, while a section page such as
// 32-07 stays as written. Texts that are neither leave the page of the footer before.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageTest,
    ::testing::Values(
        PageCase{"before any footer: no page", {kBrand}, u""},
        PageCase{"footer at the start", {kBrand, "DS12345B-page 42 Preliminary 2011 Microchip Technology Inc."}, u"42"},
        PageCase{"footer at the end", {kBrand, "2011 Microchip Technology Inc. Preliminary DS12345B-page 43"}, u"43"},
        PageCase{"later footer wins", {kBrand, "DS12345B-page 42", "DS12345B-page 43"}, u"43"},
        PageCase{"roman numeral keeps the page", {kBrand, "DS12345B-page 42", "DS12345B-page xiv"}, u"42"},
        PageCase{"footer without number keeps the page", {kBrand, "DS12345B-page 42", "DS12345B-page"}, u"42"},
        PageCase{"number ends at a tab", {kBrand, "DS12345B-page 44\tRevB"}, u"44"},
        PageCase{"a blank later in the line comes first", {kBrand, "DS12345B-page 44\tRevision B"}, u""},
        PageCase{"identity inside the line", {kBrand, "Revision B DS12345B-page 45"}, u"45"},
        PageCase{"brand without identity", {"2011 Microchip Technology Inc.", "DS12345B-page 7"}, u"7"},
        PageCase{"any -page line then counts", {"2011 Microchip Technology Inc.", "see the ref-page 9 foo"}, u"9"},
        PageCase{"brand with page number", {"2011 Microchip Technology Inc. DS12345B-page 1", "DS12345B-page 7"}, u"7"},
        PageCase{"brand with page number and years",
                 {"\xC2\xA9 2010-2013 Microchip Technology Inc. DS39881E-page 1", "DS39881E-page 7"}, u"7"},
        PageCase{"brand with page number, windows-1252",
                 {"\xA9 2010-2013 Microchip Technology Inc. DS39881E-page 1", "DS39881E-page 7"}, u"7"},
        PageCase{"brand in lower case", {"\xA9 microchip technology inc. DS1A", "DS1A-page 3"}, u"3"},
        PageCase{"preliminary before the brand", {"Preliminary 2011 Microchip Technology Inc. DS12345B",
                                                  "DS12345B-page 8"}, u"8"},
        PageCase{"only the first brand line sets the identity",
                 {kBrand, "2012 Microchip Technology Inc. DS99999A", "DS99999A-page 3"}, u""},
        PageCase{"no brand: no footers", {"DS12345B-page 5"}, u""},
        PageCase{"identity is case-sensitive", {kBrand, "ds12345b-page 5"}, u""},
        PageCase{"the character after the identity is passed over", {kBrand, "DS12345B-page42"}, u"2"},
        PageCase{"negative whole number", {kBrand, "DS12345B-page -3"}, u"-3"},
        PageCase{"leading zeros of a whole number dropped", {kBrand, "DS12345B-page 007"}, u"7"},
        // A reference-manual section numbers its pages within the section, and the brand line is a footer too.
        PageCase{"section page as written", {kBrand, "DS70214B-page 9", "DS12345B-page 32-17"}, u"32-17"},
        PageCase{"section page with leading zeros as written", {kBrand, "DS12345B-page 32-07"}, u"32-07"},
        PageCase{"section page of the brand line", {"\xC2\xA9 2009 Microchip Technology Inc. DS70214B-page 32-1"},
                 u"32-1"},
        PageCase{"whole page of the brand line", {"2011 Microchip Technology Inc. DS12345B-page 1"}, u"1"},
        PageCase{"three numbers keep the page", {kBrand, "DS12345B-page 4", "DS12345B-page 32-17-2"}, u"4"},
        PageCase{"a number and a dash keep the page", {kBrand, "DS12345B-page 4", "DS12345B-page 32-"}, u"4"},
        PageCase{"a signed second number keeps the page", {kBrand, "DS12345B-page 4", "DS12345B-page 32--1"}, u"4"},
        PageCase{"a letter in a section page keeps the page", {kBrand, "DS12345B-page 4", "DS12345B-page 3A-1"},
                 u"4"}),
    ByName());

// Until the brand line has been read, the word is taken out of a line once, in upper or mixed
// case. The blanks around it stay, which leaves two of them in SR's description. After the brand
// line it is ordinary text, as IPC0 shows.
TEST_F(ScanFixture, PreliminaryIsRemovedOnlyUntilTheIdentityIsKnown) {
  Registers(kRegisters);
  // The place of kBrand divides the headings: three are read before the identity is known and one
  // after it.
  Scan({"REGISTER 4-1: SR: CPU STATUS PRELIMINARY REGISTER", "REGISTER 4-2: CORCON: Preliminary core control",
        "REGISTER 1-2: _TMP: PRELIMINARY PRELIMINARY", kBrand, "REGISTER 7-1: IPC0: PRELIMINARY PRIORITY"});
  EXPECT_EQ(Desc(u"SR"), u"CPU STATUS  REGISTER");
  EXPECT_EQ(Desc(u"_TMP"), u"PRELIMINARY") << "only the first occurrence is removed";
  EXPECT_EQ(Desc(u"CORCON"), u"core control");
  EXPECT_EQ(Desc(u"IPC0"), u"PRELIMINARY PRIORITY");
}

// The same footer lines set a page in other tests. Here no brand line gave an identity to
// recognize them by, so they are plain text and both headings stay without a page.
TEST_F(ScanFixture, WithoutBrandNoHeadingGetsAPage) {
  Registers(kRegisters);
  Scan({"DS12345B-page 5", "REGISTER 4-1: SR: CPU STATUS REGISTER", "DS12345B-page 6",
        "REGISTER 4-2: CORCON: CORE CONTROL REGISTER"});
  EXPECT_EQ(Page(u"SR"), u"");
  EXPECT_EQ(Page(u"CORCON"), u"");
}

TEST_F(ScanFixture, FooterLineGoesNoFurther) {
  Registers(kRegisters);
  // Behind the page number the footer holds a well-formed bit line. SR is current at that point,
  // so the bit would be stored if the line were passed on to the bit rules.
  Scan({kBrand, "REGISTER 4-1: SR: CPU STATUS REGISTER", "DS12345B-page 50 bit 0 C: Carry bit"});
  // The heading came before the first footer, and a footer reaches only the headings below it.
  EXPECT_EQ(Page(u"SR"), u"");
  EXPECT_TRUE(BitLines().empty());
  // Stricter than the check above: a line that names no bit still opens the group of the current
  // register, so even that much must not have happened.
  EXPECT_FALSE(bits.FindGroup(u"SR")) << "the footer line was not read as a line of SR";
}

// ---------------------------------------------------------------- headings

struct HeadingCase {
  const char* name;
  std::vector<std::string> lines;  // after the brand and the footer of page 42
  // The row to look at, which is not always the one the heading names. Where a heading must be
  // ignored, it is the row that a wrong reading would fill.
  const char16_t* reg;
  const char16_t* desc;
  // Tells two kinds of empty description apart. With page 42 the heading was stored and nothing
  // was left of its text, as for (RESERVED); with an empty page the heading was not stored.
  const char16_t* page;
};

class HeadingTest : public ScanFixture, public ::testing::WithParamInterface<HeadingCase> {};

// Each case starts on page 42, so a heading that is stored brings a page with it: 42, or that of a
// later footer within the case.
TEST_P(HeadingTest, DescriptionAndPage) {
  Registers(kRegisters);
  std::vector<std::string> lines{kBrand, "DS12345B-page 42"};
  lines.insert(lines.end(), GetParam().lines.begin(), GetParam().lines.end());
  Scan(lines);
  EXPECT_EQ(Desc(GetParam().reg), u16(GetParam().desc));
  EXPECT_EQ(Page(GetParam().reg), u16(GetParam().page));
  // Holds for ignored headings and unknown names too. Only a family name such as UxMODE adds a
  // row, and no case here has one.
  EXPECT_EQ(registers.size(), kRegisters.size()) << "no row appended";
}

// A heading of at most 15 characters gets the next line appended: REGISTER 1-1:SR and ": JOINED"
// together describe SR as JOINED. REGISTER 1-1: SR has 16 characters and stands alone, so SR
// serves as both name and description. An appended line is not examined as a heading of its own,
// so a full heading used up this way is lost. In the source, "\xE9" is kept apart from "ABC"
// because A, B and C are hex digits and would be read into the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadingTest,
    ::testing::Values(
        HeadingCase{"footnote mark cut", {"REGISTER 4-1: SR: CPU STATUS REGISTER(1)"}, u"SR", u"CPU STATUS REGISTER",
                    u"42"},
        HeadingCase{"continued: the first heading's description and page stay",
                    {"REGISTER 4-1: SR: CPU STATUS REGISTER(1)", "DS12345B-page 43",
                     "REGISTER 4-1: SR: CPU STATUS REGISTER (CONTINUED)"},
                    u"SR", u"CPU STATUS REGISTER", u"42"},
        HeadingCase{"repeated in another chapter: the first heading's description and page stay",
                    {"REGISTER 4-1: SR: CPU STATUS REGISTER", "DS12345B-page 63",
                     "REGISTER 7-1: SR: ALU STATUS REGISTER"},
                    u"SR", u"CPU STATUS REGISTER", u"42"},
        HeadingCase{"a first heading without description leaves both to a later one",
                    {"REGISTER 4-1: SR:", "DS12345B-page 43", "REGISTER 4-1: SR: CPU STATUS REGISTER (CONTINUED)"},
                    u"SR", u"CPU STATUS REGISTER", u"43"},
        HeadingCase{"mixed case", {"Register 4-1: SR: CPU Status Register"}, u"SR", u"CPU Status Register", u"42"},
        HeadingCase{"no colon, no bit", {"register 4-1 SR"}, u"SR", u"", u""},
        HeadingCase{"REGISTER without blank", {"REGISTERS: SR: x"}, u"SR", u"", u""},
        HeadingCase{"short heading joined with the next line",
                    {"REGISTER 7-2:", "IPC0: INTERRUPT PRIORITY CONTROL REGISTER 0"}, u"IPC0",
                    u"INTERRUPT PRIORITY CONTROL REGISTER 0", u"42"},
        HeadingCase{"16 characters are not joined", {"REGISTER 1-1: SR", "CPU STATUS: REGISTER"}, u"SR", u"SR", u"42"},
        HeadingCase{"15 characters are joined", {"REGISTER 1-1:SR", ": JOINED"}, u"SR", u"JOINED", u"42"},
        HeadingCase{"joined line keeps its blanks", {"REGISTER 7-2:", "   IPC0: PRIORITY 0  "}, u"IPC0",
                    u"PRIORITY 0", u"42"},
        HeadingCase{"joined line goes through no rule",
                    {"REGISTER 7-1:", "REGISTER 4-1: SR: CPU STATUS REGISTER"}, u"SR", u"", u""},
        HeadingCase{"blank before the colon", {"REGISTER 4-1: SR : CPU STATUS REGISTER"}, u"SR", u"", u""},
        HeadingCase{"no blanks", {"REGISTER 4-1:SR:CPU STATUS REGISTER"}, u"SR", u"CPU STATUS REGISTER", u"42"},
        HeadingCase{"cut before the last bracket", {"REGISTER 1-1: CORCON: CORE CONTROL REGISTER (1) (2)"}, u"CORCON",
                    u"CORE CONTROL REGISTER (1)", u"42"},
        HeadingCase{"blanks before the cut bracket removed", {"REGISTER 1-1: CORCON: CORE CONTROL REGISTER   (1)"},
                    u"CORCON", u"CORE CONTROL REGISTER", u"42"},
        HeadingCase{"no colon after the name", {"REGISTER 1-1: CORCON"}, u"CORCON", u"CORCON", u"42"},
        HeadingCase{"underscore kept", {"REGISTER 1-2: _TMP: UNDERSCORE"}, u"_TMP", u"UNDERSCORE", u"42"},
        HeadingCase{"characters above z removed", {"REGISTER 1-3: \xE9" "ABC: ACCENTED"}, u"ABC", u"ACCENTED",
                    u"42"},
        HeadingCase{"CONFIG with digit excluded", {"REGISTER 25-1: CONFIG3: CONFIGURATION REGISTER 3"}, u"CONFIG3",
                    u"", u""},
        HeadingCase{"CONFIG with letter accepted", {"REGISTER 25-2: CONFIGA: OTHER SETTINGS"}, u"CONFIGA",
                    u"OTHER SETTINGS", u"42"},
        HeadingCase{"CONFIG alone accepted", {"REGISTER 25-3: CONFIG: BARE"}, u"CONFIG", u"BARE", u"42"},
        HeadingCase{"configuration word excluded", {"REGISTER 25-4: CW1: FLASH CONFIGURATION WORD 1"}, u"CW1", u"",
                    u""},
        HeadingCase{"configuration word in any case", {"REGISTER 25-7: FICD: ICD Configuration Word"}, u"FICD", u"",
                    u""},
        HeadingCase{"device id passed over", {"REGISTER 25-5: DEVID: DEVICE ID REGISTER"}, u"DEVID", u"", u""},
        HeadingCase{"device in any case passed over", {"REGISTER 4-1: SR: Device status"}, u"SR", u"", u""},
        HeadingCase{"CONFIG in any case excluded", {"REGISTER 25-1: Config3: Configuration register 3"}, u"CONFIG3",
                    u"", u""},
        HeadingCase{"description that is all bracket", {"REGISTER 1-1: CORCON: (RESERVED)"}, u"CORCON", u"", u"42"},
        HeadingCase{"device revision passed over", {"REGISTER 25-6: DEVREV: DEVICE REVISION REGISTER"}, u"DEVREV",
                    u"", u""},
        HeadingCase{"short heading with device id",
                    {"REGISTER 25-5:", "DEVID: DEVICE ID REGISTER"}, u"DEVID", u"", u""},
        HeadingCase{"qualifier naming this device",
                    {"REGISTER 10-3: RPINR1: PERIPHERAL PIN SELECT INPUT REGISTER 1 (PIC24FJ64GB004 ONLY)"}, u"RPINR1",
                    u"PERIPHERAL PIN SELECT INPUT REGISTER 1", u"42"},
        HeadingCase{"qualifier naming other devices",
                    {"REGISTER 10-3: RPINR1: PERIPHERAL PIN SELECT INPUT REGISTER 1 (PIC24FJ32GB002 ONLY)"}, u"RPINR1",
                    u"", u""},
        HeadingCase{"table of contents", {"Register 4-1: SR: CPU Status Register .............. 45"}, u"SR", u"",
                    u""},
        HeadingCase{"brand name filtered", {"REGISTER 4-1: SR: MICROCHIP STATUS"}, u"SR", u"", u""},
        HeadingCase{"figure filtered", {"FIGURE 4-1: SR: CPU STATUS REGISTER"}, u"SR", u"", u""},
        // A heading without a colon after the name is named by its first word when that is a register.
        HeadingCase{"no colon: named by its first word", {"REGISTER 12-1: SR CPU STATUS REGISTER"}, u"SR",
                    u"SR CPU STATUS REGISTER", u"42"},
        HeadingCase{"no colon: cut before the last bracket", {"Register 4-2: CORCON Core Control Register(1)"},
                    u"CORCON", u"CORCON Core Control Register", u"42"},
        HeadingCase{"no colon: a first word that is no register names nothing", {"REGISTER 1-1: LOW BYTE OF SR"},
                    u"SR", u"", u""},
        HeadingCase{"no colon: the first word is the text before the first blank",
                    {"REGISTER 12-1: SR(1) STATUS REGISTER"}, u"SR", u"", u""},
        HeadingCase{"a name before a colon is taken as it is", {"REGISTER 4-1: SR CPU: STATUS REGISTER"}, u"SR", u"",
                    u""}),
    ByName());

// The device is given in lower case and the qualifier has it in upper case. The two do not match,
// so the heading is treated as one for other devices and RPINR1 stays blank.
TEST_F(ScanFixture, QualifierIsMatchedCaseSensitivelyAgainstTheDevice) {
  Registers(kRegisters, "24fj64gb004");
  Scan({kBrand, "REGISTER 10-3: RPINR1: PERIPHERAL PIN SELECT INPUT REGISTER 1 (PIC24FJ64GB004 ONLY)"});
  EXPECT_EQ(Desc(u"RPINR1"), u"");
}

// A heading for other devices starts a stretch whose bit lines are dropped, and the continued
// heading with the same qualifier keeps it going. Footers inside the stretch are still read, so
// RPINR2 behind it gets page 88 and not 42.
TEST_F(ScanFixture, OtherDeviceSectionLastsToTheNextRegisterLineAndPagesKeepCounting) {
  Registers(kRegisters, "24FJ32GB002");
  Scan({kBrand, "DS12345B-page 42", "REGISTER 4-1: SR: CPU STATUS REGISTER",
        "REGISTER 10-3: RPINR1: PERIPHERAL PIN SELECT INPUT REGISTER 1 (PIC24FJ64GB004 ONLY)",
        "bit 0 C: Carry bit", "REGISTER 10-3 (CONTINUED): RPINR1: MORE (PIC24FJ64GB004 ONLY)", "bit 1 Z: Zero bit",
        "DS12345B-page 88", "bit 2 OV: Overflow bit", "REGISTER 10-4: RPINR2: PERIPHERAL PIN SELECT INPUT REGISTER 2",
        "bit 3 RP: Pin bit"});
  EXPECT_EQ(Desc(u"RPINR1"), u"");
  EXPECT_EQ(Desc(u"RPINR2"), u"PERIPHERAL PIN SELECT INPUT REGISTER 2");
  EXPECT_EQ(Page(u"RPINR2"), u"88");
  // C, Z and OV must not fall to SR, which was current before the skipped stretch. Only the bit
  // below RPINR2 is stored.
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"RPINR2", u"RP", u"3", u"Pin bit")}));
}

// UxMODE is not in the table, but U1MODE and U2MODE fit it, so the heading adds a row. The
// continued heading finds that row: it adds no second one and does not move the page from 160 to
// 161.
TEST_F(ScanFixture, GenericHeadingAppendsOneRowThatLaterHeadingsLeaveAsItIs) {
  Registers(kRegisters);
  // New rows go to the end, so the old size is the index of the appended row.
  const size_t first = registers.size();
  Scan({kBrand, "DS12345B-page 160", "REGISTER 17-1: UxMODE: UARTx MODE REGISTER", "DS12345B-page 161",
        "REGISTER 17-1: UxMODE: UARTx MODE REGISTER (CONTINUED)"});
  // Fatal, because the checks below read the row at index first, which exists only if one was
  // appended.
  ASSERT_EQ(registers.size(), first + 1);
  EXPECT_EQ(registers[first].name, u"UxMODE");
  EXPECT_EQ(registers[first].address, u"");
  EXPECT_EQ(registers[first].description, u"UARTx MODE REGISTER");
  EXPECT_EQ(registers[first].page, u"160");
  // The family's description stays in its own row; the rows of its registers are not filled by the
  // scan.
  EXPECT_EQ(Desc(u"U1MODE"), u"");
  EXPECT_EQ(Desc(u"U2MODE"), u"");
  // A family name counts as found, although no register has exactly that name.
  EXPECT_TRUE(unmatched.empty());
}

// With no colon after the name, the first word is looked up, and T2CON and T3CON make TxCON a
// family. The whole text is then the description, name included; only the footnote mark is cut.
TEST_F(ScanFixture, HeadingWithoutColonNamesTheFamilyOfItsFirstWord) {
  Registers({"T2CON", "T3CON"});
  // The heading text occurs twice, first without REGISTER in front of it. The table must gain one
  // row only.
  Scan({kBrand, "DS12345B-page 12", "TxCON CONTROL REGISTER(1)", "REGISTER 12-1: TxCON CONTROL REGISTER(1)",
        "bit 15 TON: Timer On bit"});
  ASSERT_EQ(registers.size(), 3u);
  EXPECT_EQ(registers[2].name, u"TxCON");
  EXPECT_EQ(registers[2].description, u"TxCON CONTROL REGISTER");
  EXPECT_EQ(registers[2].page, u"12");
  // The family's bits are written for each register of it.
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"T2CON", u"TON", u"15", u"Timer On bit"),
                                                     BitLine(u"T3CON", u"TON", u"15", u"Timer On bit")}));
}

// NOPE is neither in the table nor a family of names in it. The heading still ends the register
// before it: were SR left current, Z would be stored as a bit of SR, where it does not belong.
TEST_F(ScanFixture, HeadingThatNoLookupFindsStoresNothingAndTakesTheBitsAway) {
  Registers(kRegisters);
  Scan({kBrand, "REGISTER 4-1: SR: CPU STATUS REGISTER", "bit 0 C: Carry bit", "REGISTER 9-9: NOPE: NOTHING",
        "bit 1 Z: Zero bit"});
  // No register row and no bit group is left behind under the unknown name.
  EXPECT_EQ(registers.size(), kRegisters.size());
  EXPECT_FALSE(bits.FindGroup(u"NOPE"));
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"SR", u"C", u"0", u"Carry bit")}));
  ASSERT_EQ(unmatched.size(), 1u);
  EXPECT_EQ(unmatched[0].line, 4);
  EXPECT_EQ(unmatched[0].name, u"NOPE");
}

// Only a lookup that fails is reported, and the name is given as it was read. SR with a blank
// before its colon keeps that blank, which is also why it is not found.
TEST_F(ScanFixture, UnmatchedHeadingsAreListedInDatasheetOrderWithTheirLines) {
  Registers(kRegisters);
  Scan({kBrand, "REGISTER 4-1: SR : CPU STATUS REGISTER", "REGISTER 17-1: UxMODE: UARTx MODE REGISTER",
        "REGISTER 25-1: CONFIG3: CONFIGURATION REGISTER 3", "REGISTER 25-5: DEVID: DEVICE ID REGISTER",
        "REGISTER 7-2:", "T9CON: TIMER9", "REGISTER 4-1: SR: CPU STATUS REGISTER", "REGISTER 1-1: WHAT"});
  ASSERT_EQ(unmatched.size(), 3u) << "a generic name matches, excluded and device headings are passed over";
  EXPECT_EQ(unmatched[0].line, 2);
  EXPECT_EQ(unmatched[0].name, u"SR ");
  EXPECT_EQ(unmatched[1].line, 6) << "the line a joined heading starts on";
  EXPECT_EQ(unmatched[1].name, u"T9CON");
  EXPECT_EQ(unmatched[2].line, 9);
  // No colon follows, so the first word is looked up and, being no register, is reported.
  EXPECT_EQ(unmatched[2].name, u"WHAT");
}

// A device heading that stands in one line is passed over as if it were not there: SR stays
// current and receives the bit below it as well. The next test has the same heading split over two
// lines, with the opposite result.
TEST_F(ScanFixture, DeviceHeadingLeavesTheRegisterBeforeItCurrent) {
  Registers(kRegisters);
  Scan({kBrand, "REGISTER 4-1: SR: CPU STATUS REGISTER", "bit 0 C: Carry bit",
        "REGISTER 25-5: DEVID: DEVICE ID REGISTER", "bit 1 Z: Zero bit"});
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"SR", u"C", u"0", u"Carry bit"),
                                                     BitLine(u"SR", u"Z", u"1", u"Zero bit")}));
}

// REGISTER 25-5: has 14 characters and is joined with the next line, so the word DEVICE is only
// met once the line counts as a heading. It is excluded all the same, but SR is no longer current
// and Z finds no register.
TEST_F(ScanFixture, ShortDeviceHeadingIsExcludedAfterJoiningAndTakesTheBitsAway) {
  Registers(kRegisters);
  Scan({kBrand, "REGISTER 4-1: SR: CPU STATUS REGISTER", "bit 0 C: Carry bit", "REGISTER 25-5:",
        "DEVID: DEVICE ID REGISTER", "bit 1 Z: Zero bit"});
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"SR", u"C", u"0", u"Carry bit")}));
}

// Both names are in the register table, yet neither heading stores a description or makes its
// register current, so the bit lines below them belong to nothing.
TEST_F(ScanFixture, ExcludedHeadingsGetNoBitRows) {
  Registers(kRegisters);
  Scan({kBrand, "REGISTER 25-1: CONFIG3: CONFIGURATION REGISTER 3", "bit 15 WPEND: Write Protect bit",
        "REGISTER 25-4: CW1: FLASH CONFIGURATION WORD 1", "bit 14 JTAGEN: JTAG Port Enable bit"});
  // Looks at the size of the bit table and not at BitLines(), so that a row the file would not
  // show is noticed too.
  EXPECT_EQ(bits.size(), 0u);
  EXPECT_EQ(Desc(u"CONFIG3"), u"");
  EXPECT_EQ(Desc(u"CW1"), u"");
}

// A dot leader, the brand name and a phrase about the bit being cleared each drop the whole line,
// though all three begin like proper bit lines. Bit 4 is stored, which shows that SR is still
// current after them.
TEST_F(ScanFixture, FiltersEndBitLines) {
  Registers(kRegisters);
  Scan({kBrand, "REGISTER 4-1: SR: CPU STATUS REGISTER", "bit 1 Z: Zero bit ...... 3", "bit 2 OV: see Microchip notes",
        "bit 3 N: Negative; the bit is cleared by hardware", "bit 4 RA: REPEAT Loop Active bit"});
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"SR", u"RA", u"4", u"REPEAT Loop Active bit")}));
}

// ------------------------------------------------------- a typical register page

TEST_F(ScanFixture, TypicalRegisterPage) {
  // The table holds U1MODE but not U1STA, so the second heading of the page matches nothing, and
  // the SR heading behind it must be read all the same.
  Registers(kRegisters);
  // Of all these lines only the one for UARTEN gives a row. The diagram line, bit 15 bit 8, names
  // no bit, and the legend and the value lines do not begin with the word bit.
  Scan({kBrand, "DS12345B-page 161", "REGISTER 17-1: U1MODE: UART1 MODE REGISTER",
        "R/W-0 U-0 R/W-0 R/W-0 R/W-0 U-0 R/W-0 R/W-0", "UARTEN \xE2\x80\x94 USIDL IREN RTSMD \xE2\x80\x94 UEN1 UEN0",
        "bit 15 bit 8", "Legend:", "R = Readable bit W = Writable bit U = Unimplemented bit, read as '0'",
        "-n = Value at POR '1' = Bit is set '0' = Bit is cleared x = Bit is unknown",
        "bit 15 UARTEN: UARTx Enable bit", "1 = UARTx is enabled", "0 = this bit is cleared by hardware",
        "1 = this bit is set when the module is busy", "DS12345B-page 162",
        "REGISTER 17-2: U1STA: UART1 STATUS REGISTER", "REGISTER 4-1: SR: CPU STATUS REGISTER"});
  EXPECT_EQ(Desc(u"U1MODE"), u"UART1 MODE REGISTER");
  EXPECT_EQ(Page(u"U1MODE"), u"161");
  // A footer holds for all headings up to the next footer, not just for the first one, which is
  // U1STA here.
  EXPECT_EQ(Page(u"SR"), u"162");
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"U1MODE", u"UARTEN", u"15", u"UARTx Enable bit")}));
}

// ------------------------------------------------------------------ bit lines

struct BitCase {
  const char* name;
  std::vector<std::string> lines;  // after the heading of U1MODE, which follows 38 bits of another register
  std::vector<u16> written;        // the bit lines of U1MODE
};

/// A bit line of U1MODE; the number as the file writes it.
u16 U1(const char16_t* name, const char16_t* num, const char16_t* desc) { return BitLine(u"U1MODE", name, num, desc); }

/// The bit lines of a field from bit from to bit to, named base and an index that counts from firstIndex.
std::vector<u16> Range(const std::u16string& base, int from, int to, const char16_t* desc, int firstIndex = 0) {
  std::vector<u16> out;
  // The index runs along with the bit, starting at firstIndex: Range(u"PTEN", 2, 10, desc, 2)
  // gives PTEN2 on bit 2 up to PTEN10 on bit 10. With firstIndex 0, bit 2 would be PTEN0. Both
  // ends are included, and from greater than to gives no lines.
  for (int b = from; b <= to; ++b)
    out.push_back(U1((base + IntToText(b - from + firstIndex)).c_str(), IntToText(b).c_str(), desc));
  return out;
}

// The left operand is taken by value, so the lines are appended to a copy and the caller's vector
// stays as it was. A case can then join several fields in one expression.
std::vector<u16> operator+(std::vector<u16> a, const std::vector<u16>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class BitLineTest : public ScanFixture, public ::testing::WithParamInterface<BitCase> {};

// Stores 38 bits under PREV, then gives U1MODE the lines of the case, and compares the rows of
// both registers. A case that touched the rows of its neighbour would change PREV's lines and fail
// too.
TEST_P(BitLineTest, BitsOfTheRegister) {
  Registers({"PREV", "U1MODE"});
  std::vector<std::string> lines{kBrand, "DS12345B-page 160", "REGISTER 3-1: PREV: PREVIOUS REGISTER"};
  // The expected lines of PREV are built in the same loop as its input, so the two cannot drift
  // apart.
  std::vector<u16> written;
  // All 38 lines are for bit 1. A register is complete only when all 16 bits have been seen, so
  // repeating one bit never completes PREV and it goes on taking rows.
  for (int k = 1; k <= 38; ++k) {
    lines.push_back("bit 1 P" + std::to_string(k) + ": Previous " + std::to_string(k));
    written.push_back(BitLine(u"PREV", u"P" + IntToText(k), u"1", u"Previous " + IntToText(k)));
  }
  lines.push_back("REGISTER 17-1: U1MODE: UART1 MODE REGISTER");
  lines.insert(lines.end(), GetParam().lines.begin(), GetParam().lines.end());
  Scan(lines);
  // Holds in every case, also where no bit is expected: the first line below the heading opens the
  // group whether or not it names a bit.
  EXPECT_TRUE(bits.FindGroup(u"U1MODE")) << "the lines after the heading open the register's group";
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray(written + GetParam().written)) << "PREV's bits stay as they were";
}

// Names depend on how the text fits the bit numbers. ADDR11:ADDR8 on bits 11-8 fits, so the names
// are ADDR8 to ADDR11. ADDR11:ADDR7 does not fit, so only the last digit is replaced by a count
// from 0, giving ADDR10 on bit 8 up to ADDR13 on bit 11. One character is dropped after the colon,
// blank or not, which turns PORTB into ORTB when it follows directly. The expected numbers are
// those of the file, hence 07 for 007.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitLineTest,
    ::testing::Values(
        BitCase{"diagram header opens the group", {"bit 15 bit 8"}, {}},
        BitCase{"single bit", {"bit 15 UARTEN: UARTx Enable bit"}, {U1(u"UARTEN", u"15", u"UARTx Enable bit")}},
        BitCase{"two single bits",
                {"bit 15 UARTEN: UARTx Enable bit", "bit 14 Unimplemented: Read as '0'"},
                {U1(u"UARTEN", u"15", u"UARTx Enable bit"), U1(u"Unimplemented", u"14", u"Read as '0'")}},
        BitCase{"angle-bracket range",
                {"bit 9-8 UEN<1:0>: UARTx Pin Enable bits"},
                {U1(u"UEN0", u"8", u"UARTx Pin Enable bit"), U1(u"UEN1", u"9", u"UARTx Pin Enable bit")}},
        BitCase{"angle-bracket pair",
                {"bit 12,10 SEL<1:0>: Source Select bits"},
                {U1(u"SEL1", u"12", u"Source Select bit"), U1(u"SEL0", u"10", u"Source Select bit")}},
        BitCase{"written-out names", {"bit 2-0 OCM2:OCM0: Output Compare Mode Select bits"},
                Range(u"OCM", 0, 2, u"Output Compare Mode Select bit")},
        BitCase{"written-out names without second colon",
                {"bit 5-4 TCKPS1:TCKPS0 Timer1 Input Clock Prescale Select bits"},
                Range(u"TCKPS", 4, 5, u"Timer1 Input Clock Prescale Select bit")},
        BitCase{"two-digit index", {"bit 11-0 DAT11:DAT0: Data bits"},
                Range(u"DAT", 0, 11, u"Data bit")},
        BitCase{"ten bits, one-digit index", {"bit 9-0 VAL9:VAL0: Value bits"},
                Range(u"VAL", 0, 9, u"Value bit")},
        BitCase{"three bits, one-digit index", {"bit 12-10 CH12:CH10: Channel bits"},
                Range(u"CH1", 10, 12, u"Channel bit")},
        BitCase{"range without digits in the name", {"bit 15-13 Unimplemented: Read as '0'"},
                Range(u"Unimplemented", 13, 15, u"Read as '0'")},
        // A pair names its two bits, and nothing between them.
        BitCase{"written-out pair", {"bit 12,10 SEL1:SEL0: Source Select bits"},
                {U1(u"SEL1", u"12", u"Source Select bit"), U1(u"SEL0", u"10", u"Source Select bit")}},
        BitCase{"written-out pair around another bit", {"bit 15,13 UTXISEL1:UTXISEL0: Transmission Interrupt bits"},
                {U1(u"UTXISEL1", u"15", u"Transmission Interrupt bit"),
                 U1(u"UTXISEL0", u"13", u"Transmission Interrupt bit")}},
        BitCase{"written-out pair without a second colon",
                {"bit 15,13 UTXISEL1:UTXISEL0 Transmission Interrupt bits"},
                {U1(u"UTXISEL1", u"15", u"Transmission Interrupt bit"),
                 U1(u"UTXISEL0", u"13", u"Transmission Interrupt bit")}},
        BitCase{"pair without numbered names counts from 0", {"bit 2,1 ABC: pair"},
                {U1(u"ABC0", u"1", u"pair"), U1(u"ABC1", u"2", u"pair")}},
        BitCase{"pair of names after other texts counts from 0", {"bit 15,13 AB1:CD0: pair"},
                Range(u"AB", 13, 15, u"pair")},
        // A field whose lowest bit is not bit 0 names its bits from that bit on, when its names say so.
        BitCase{"angle brackets spanning the field from bit 2", {"bit 10-2 PTEN<10:2>: PMP Address Port Enable bits"},
                Range(u"PTEN", 2, 10, u"PMP Address Port Enable bit", 2)},
        BitCase{"angle brackets spanning the field from bit 1", {"bit 15-1 X<15:1>: XOR of Polynomial Term Xn"},
                Range(u"X", 1, 15, u"XOR of Polynomial Term Xn", 1)},
        BitCase{"angle brackets not spanning the field count from 0", {"bit 10-2 PTEN<9:2>: Enable bits"},
                Range(u"PTEN", 2, 10, u"Enable bit")},
        BitCase{"angle brackets 2:0 on bits 15 to 13 count from 0", {"bit 15-13 ABC<2:0>: Sample bits"},
                Range(u"ABC", 13, 15, u"Sample bit")},
        BitCase{"angle brackets without two whole numbers count from 0", {"bit 10-9 PT<A:9>: Enable bits"},
                Range(u"PT", 9, 10, u"Enable bit")},
        BitCase{"angle-bracket pair keeps 1 and 0", {"bit 12,10 SEL<12:10>: Source Select bits"},
                {U1(u"SEL1", u"12", u"Source Select bit"), U1(u"SEL0", u"10", u"Source Select bit")}},
        BitCase{"written-out names spanning the field from bit 8", {"bit 11-8 ADDR11:ADDR8: Address bits"},
                Range(u"ADDR", 8, 11, u"Address bit", 8)},
        BitCase{"written-out names spanning the field from bit 2", {"bit 4-2 ABC4:ABC2: Sample bits"},
                Range(u"ABC", 2, 4, u"Sample bit", 2)},
        BitCase{"written-out names with other text before the numbers", {"bit 11-8 ADDR11:ADR8: Address bits"},
                Range(u"ADDR1", 8, 11, u"Address bit")},
        BitCase{"written-out names not spanning the field", {"bit 11-8 ADDR11:ADDR7: Address bits"},
                Range(u"ADDR1", 8, 11, u"Address bit")},
        BitCase{"written-out pair of two-digit names", {"bit 12,10 SEL12:SEL10: Source Select bits"},
                {U1(u"SEL12", u"12", u"Source Select bit"), U1(u"SEL10", u"10", u"Source Select bit")}},
        BitCase{"footnote mark stays", {"bit 13 USIDL: UARTx Stop in Idle Mode bit(1)"},
                {U1(u"USIDL", u"13", u"UARTx Stop in Idle Mode bit(1)")}},
        BitCase{"bit line joined with the next line", {"bit 3", "ADDEN: Address Character Detect bit"},
                {U1(u"ADDEN", u"3", u"Address Character Detect bit")}},
        BitCase{"joined line is not looked at by itself, and its words name no bit", {"bit 3", "bit 4 X: y"}, {}},
        BitCase{"no blank after the colon", {"bit 7 RBIF:PORTB Change"}, {U1(u"RBIF", u"7", u"ORTB Change")}},
        BitCase{"range from low to high", {"bit 13-15 ABC<2:0>: Sample bits"}, {}},
        // A register's own block writes no row without a name; EmptyBitNameGivesNoRowEvenToAFamily shows the row.
        BitCase{"empty name gives no row", {"bit 7 : Reserved"}, {}},
        BitCase{"empty name leaves the next bit its own description", {"bit 7 : Reserved", "bit 6 NEXT: Next bit"},
                {U1(u"NEXT", u"6", u"Next bit")}},
        BitCase{"number that is no whole number", {"bit x FOO: bar", "bit 1a FOO: bar"}, {}},
        BitCase{"not beginning with bit", {"Bit 5 X: y", "see bit 5 X: y", "bit 7 bit 0"}, {}},
        BitCase{"bits rule not for single bits", {"bit 0 EN: Enable bits"}, {U1(u"EN", u"0", u"Enable bits")}},
        BitCase{"bits rule on the first occurrence only", {"bit 1-0 M<1:0>: Mode bits and bits"},
                {U1(u"M0", u"0", u"Mode bit and bits"), U1(u"M1", u"1", u"Mode bit and bits")}},
        BitCase{"bits rule is case-sensitive", {"bit 1-0 M<1:0>: Mode BITS"},
                {U1(u"M0", u"0", u"Mode BITS"), U1(u"M1", u"1", u"Mode BITS")}},
        BitCase{"bit name trimmed", {"bit 4  TWO : spaced"}, {U1(u"TWO", u"4", u"spaced")}},
        BitCase{"description trimmed", {"bit 2 C:   Carry bit"}, {U1(u"C", u"2", u"Carry bit")}},
        BitCase{"colon in the description", {"bit 5 MODE: Mode: fast"}, {U1(u"MODE", u"5", u"Mode: fast")}},
        BitCase{"no colon at all: the words name no bit", {"bit 5 X", "y z"}, {}},
        BitCase{"no colon, one word", {"bit 5 X", ""}, {U1(u"X", u"5", u"bit 5 X")}},
        BitCase{"single bit above 15", {"bit 16 HI: High"}, {U1(u"HI", u"16", u"High")}},
        // The file drops one leading zero of a stored number.
        BitCase{"number text kept as written", {"bit 007 X: y"}, {U1(u"X", u"07", u"y")}},
        BitCase{"value line without colon joins nothing", {"1 = this bit is set when busy", "bit 4 RXINV: Receive bit"},
                {U1(u"RXINV", u"4", u"Receive bit")}},
        BitCase{"angle brackets without colon after them", {"bit 9-8 UEN<1:0> UARTx Pin Enable bits"},
                {U1(u"UEN0", u"8", u"UARTx Pin Enable bit"), U1(u"UEN1", u"9", u"UARTx Pin Enable bit")}},
        BitCase{"digits before the index stay in the base", {"bit 9-8 U2EN1:U2EN0: Enable bits"},
                Range(u"U2EN", 8, 9, u"Enable bit")},
        BitCase{"tail after the index", {"bit 5-4 TCKPS1B:TCKPS0B: Prescale bits"},
                {U1(u"TCKPS0B", u"4", u"Prescale bit"), U1(u"TCKPS1B", u"5", u"Prescale bit")}},
        BitCase{"two-digit index after other digits", {"bit 11-0 AD1BUF11:AD1BUF0: Buffer bits"},
                Range(u"AD1BUF", 0, 11, u"Buffer bit")},
        BitCase{"bits above 15", {"bit 23-16 HI<7:0>: High bits"},
                Range(u"HI", 16, 23, u"High bit")},
        BitCase{"value lines passed over",
                {"bit 15 UARTEN: UARTx Enable bit", "1 = UARTx is enabled", "0 = this bit is cleared by hardware",
                 "1 = this bit is set when the module is busy"},
                {U1(u"UARTEN", u"15", u"UARTx Enable bit")}},
        // A bit name is one word: a letter, then letters, digits, "_" and "/". Sentences name no bit.
        BitCase{"sentence of a field",
                {"bit 15-8 Not used by the Interrupt Controller",
                 "(See the \"Reference Manual\" (DS70157) for descriptions of the SR bits.)"},
                {}},
        BitCase{"sentence ending in a number", {"bit 7-0 ECAN Message byte 0"}, {}},
        BitCase{"sentence of a single bit", {"bit 1 For Device mode:"}, {}},
        BitCase{"sentence before angle brackets", {"bit 15-8 Not used <see below>: Reserved bits"}, {}},
        BitCase{"name with a digit first", {"bit 4 1WIRE: One-wire bit"}, {}},
        BitCase{"name with another character", {"bit 4 RX-EN: Receive bit", "bit 3 TX.EN: Transmit bit"}, {}},
        BitCase{"name with slash and underscore", {"bit 5 D/A: Data/Address bit", "bit 4 I2C_EN: Enable bit"},
                {U1(u"D/A", u"5", u"Data/Address bit"), U1(u"I2C_EN", u"4", u"Enable bit")}},
        BitCase{"name and a text in brackets", {"bit 3 T32 (T54): 32-bit Timer Mode Select bit"},
                {U1(u"T32", u"3", u"32-bit Timer Mode Select bit")}},
        BitCase{"name and a text in brackets of a field", {"bit 5-4 TCKPS1:TCKPS0 (T3CKPS): Prescale bits"},
                Range(u"TCKPS", 4, 5, u"Prescale bit")},
        BitCase{"two names joined by or", {"bit 0 URSTIE or DETACHIE: USB Reset Interrupt bit"},
                {U1(u"URSTIE", u"0", u"USB Reset Interrupt bit")}},
        BitCase{"more than a name and brackets", {"bit 3 T32 (T54) mode: Timer bit", "bit 2 T32 T54: Timer bit"},
                {}},
        BitCase{"three names joined by or", {"bit 0 A or B or C: Any bit"}, {}},
        BitCase{"unimplemented in words keeps its row", {"bit 14 Unimplemented bit: Read as '0'"},
                {U1(u"Unimplemented bit", u"14", u"Read as '0'")}},
        BitCase{"unimplemented field in words keeps its rows", {"bit 15-14 Unimplemented bits: Read as '0'"},
                Range(u"Unimplemented bits", 14, 15, u"Read as '0'")},
        // A placeholder n in a field's name stands for the offset within the field.
        BitCase{"placeholder n inside the name", {"bit 3-0 OBnE: Output Buffer n Status Empty bit"},
                {U1(u"OB0E", u"0", u"Output Buffer n Status Empty bit"),
                 U1(u"OB1E", u"1", u"Output Buffer n Status Empty bit"),
                 U1(u"OB2E", u"2", u"Output Buffer n Status Empty bit"),
                 U1(u"OB3E", u"3", u"Output Buffer n Status Empty bit")}},
        BitCase{"placeholder n at the end of the name", {"bit 15-0 FLTENn: Fault Input n Enable bits"},
                Range(u"FLTEN", 0, 15, u"Fault Input n Enable bit")},
        BitCase{"two lower-case n keep the name whole", {"bit 1-0 nOBnE: Buffer bits"},
                Range(u"nOBnE", 0, 1, u"Buffer bit")},
        BitCase{"a digit in the name comes before the placeholder", {"bit 1-0 OB1nE: Buffer bits"},
                {U1(u"OB0nE", u"0", u"Buffer bit"), U1(u"OB1nE", u"1", u"Buffer bit")}},
        BitCase{"placeholder n of a pair keeps the name whole", {"bit 3,0 OBnE: Buffer bits"},
                Range(u"OBnE", 0, 3, u"Buffer bit")}),
    ByName());

// A field described by a sentence gives no rows, but its bits count as seen. Bits 15-8 and 4-0 are
// sentences and 7-5 is IPL; that makes 16, so LATE is refused although bit 3 never had a row.
TEST_F(ScanFixture, SentencesStillCountTheirBitsAsSeen) {
  Registers({"SR"});
  // A bit line without a colon is joined with the next line, so the texts in brackets are used up
  // as the rest of the sentences above them.
  Scan({kBrand, "REGISTER 32-1: SR: CPU STATUS Register", "bit 15-8 Not used by the Interrupt Controller",
        "(See the \"Reference Manual\" (DS70157) for descriptions of the SR bits.)",
        "bit 7-5 IPL<2:0>: CPU Interrupt Priority Level Status bits", "bit 4-0 Not used by the Interrupt Controller",
        "(See the \"Reference Manual\" (DS70157) for descriptions of the SR bits.)", "bit 3 LATE: After the last"});
  std::vector<u16> expected;
  // IPL<2:0> on bits 7-5 puts IPL0 on bit 5 and IPL2 on bit 7.
  for (int b = 5; b <= 7; ++b)
    expected.push_back(
        BitLine(u"SR", u"IPL" + IntToText(b - 5), IntToText(b), u"CPU Interrupt Priority Level Status bit"));
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray(expected))
      << "all 16 bits were seen: the register is complete before LATE";
}

// The pair 12,10 marks bit 11 as seen too. With bits 15, 14, 13 and 9 to 0 that makes 16, so LATE
// and AFTER are refused. If the pair marked only its two bits, bit 11 would stay open and LATE
// would be stored.
TEST_F(ScanFixture, PairSetsEveryFlagOfItsSpan) {
  Registers({"U1MODE"});
  Scan({kBrand, "REGISTER 17-1: U1MODE: UART1 MODE REGISTER", "bit 12,10 SEL<1:0>: Source Select bits",
        "bit 15 A: a", "bit 14 B: b", "bit 13 C: c", "bit 9-0 V<9:0>: v bits", "bit 0 LATE: Late bit",
        "bit 1 AFTER: After bit"});
  // There is no line for bit 11: a bit can count as seen without having a row.
  const std::vector<u16> expected{U1(u"SEL1", u"12", u"Source Select bit"), U1(u"SEL0", u"10", u"Source Select bit"),
                                  U1(u"A", u"15", u"a"), U1(u"B", u"14", u"b"), U1(u"C", u"13", u"c")};
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray(expected + Range(u"V", 0, 9, u"v bit")));
}

// D15:D0 marks all 16 bits with a single line. From then on even a proper bit line such as bit 3 X
// is not stored for U1MODE. The heading of SR starts with clear flags, so SR takes its bit as
// usual.
TEST_F(ScanFixture, CompleteRegisterLetsGoAtTheNextLine) {
  Registers({"U1MODE", "SR"});
  Scan({kBrand, "REGISTER 17-1: U1MODE: UART1 MODE REGISTER", "bit 15-0 D15:D0: Data bits",
        "2: This bit is available on 64-pin devices only.", "bit 3 X: y", "REGISTER 4-1: SR: CPU STATUS REGISTER",
        "bit 0 C: Carry bit"});
  // D0 to D15, with index and bit number equal because the field begins at bit 0.
  std::vector<u16> expected = Range(u"D", 0, 15, u"Data bit");
  expected.push_back(BitLine(u"SR", u"C", u"0", u"Carry bit"));
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray(expected));
}

// The flags from the first page must last across the continued heading: 15-8 and 7-0 together make
// 16, so EXTRA is refused. Were they cleared at the heading, only bits 7 to 0 would be marked and
// EXTRA would get a row.
TEST_F(ScanFixture, ContinuedHeadingKeepsFlagsAndGroup) {
  Registers({"U1MODE"});
  Scan({kBrand, "DS12345B-page 161", "REGISTER 17-1: U1MODE: UART1 MODE REGISTER", "bit 15-8 HI<7:0>: High bits",
        "DS12345B-page 162", "REGISTER 17-1: U1MODE: UART1 MODE REGISTER (CONTINUED)", "bit 7-0 LO<7:0>: Low bits",
        "bit 0 EXTRA: Extra bit"});
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray(Range(u"HI", 8, 15, u"High bit") + Range(u"LO", 0, 7, u"Low bit")));
  EXPECT_EQ(Desc(u"U1MODE"), u"UART1 MODE REGISTER");
  // The continued heading stands below the footer of page 162, yet the page of the first heading
  // stays.
  EXPECT_EQ(Page(u"U1MODE"), u"161");
}

TEST_F(ScanFixture, ContinuedHeadingOpensNoSecondGroup) {
  // A second group would leave the open row of the first one inside U1MODE's rows; AREG, current again, would
  // take it with A3 and end U1MODE's block before the bits of the continued page.
  Registers({"AREG", "U1MODE"});
  // A2 fills the open row behind A1, so A3 has to look further on, past the rows of U1MODE. That
  // is where a second group would have left a gap.
  Scan({kBrand, "REGISTER 1-1: AREG: A REGISTER", "bit 1 A1: a1", "REGISTER 17-1: U1MODE: UART1 MODE REGISTER",
        "bit 15-8 HI<7:0>: High bits", "REGISTER 17-1: U1MODE: UART1 MODE REGISTER (CONTINUED)",
        "bit 7-0 LO<7:0>: Low bits", "REGISTER 1-1: AREG: A REGISTER (CONTINUED)", "bit 2 A2: a2", "bit 3 A3: a3"});
  // A3 takes the open row behind LO, outside both blocks.
  std::vector<u16> expected{BitLine(u"AREG", u"A1", u"1", u"a1"), BitLine(u"AREG", u"A2", u"2", u"a2")};
  // A3 is missing from the expected lines, while all 16 bits of U1MODE have to be there in spite
  // of it.
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray(expected + Range(u"HI", 8, 15, u"High bit") +
                                                    Range(u"LO", 0, 7, u"Low bit")));
}

TEST_F(ScanFixture, RegisterCurrentAgainFillsOpenRowsFromItsFirstGroupOn) {
  Registers({"AREG", "BREG"});
  // AREG has one open row left when it becomes current again, and two bits come for it.
  Scan({kBrand, "REGISTER 1-1: AREG: A REGISTER", "bit 1 A1: a1", "REGISTER 1-2: BREG: B REGISTER", "bit 1 B1: b1",
        "REGISTER 1-1: AREG: A REGISTER (CONTINUED)", "bit 2 A2: a2", "bit 3 A3: a3"});
  // A2 takes AREG's own open row. A3 takes the next one, BREG's, which lies behind BREG's bit and so outside the
  // rows of AREG's block: the file has no line for it (the bit table's tests show which row each bit takes).
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"AREG", u"A1", u"1", u"a1"),
                                                     BitLine(u"AREG", u"A2", u"2", u"a2"),
                                                     BitLine(u"BREG", u"B1", u"1", u"b1")}));
}

TEST_F(ScanFixture, GroupRowTakenByAnotherRegisterIsNoLongerFound) {
  Registers({"AREG", "BREG"});
  // The line bit 15 bit 8 opens a group for BREG without naming a bit. The group's only row is
  // therefore still open when AREG returns and needs room for A3.
  Scan({kBrand, "REGISTER 1-1: AREG: A REGISTER", "bit 1 A1: a1", "REGISTER 1-2: BREG: B REGISTER", "bit 15 bit 8",
        "REGISTER 1-1: AREG: A REGISTER (CONTINUED)", "bit 2 A2: a2", "bit 3 A3: a3",
        "REGISTER 1-2: BREG: B REGISTER (CONTINUED)", "bit 7 B7: b7"});
  // The diagram opened BREG's group in a row that A3 then took: B7 needs a group of its own.
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"AREG", u"A1", u"1", u"a1"),
                                                     BitLine(u"AREG", u"A2", u"2", u"a2"),
                                                     BitLine(u"AREG", u"A3", u"3", u"a3"),
                                                     BitLine(u"BREG", u"B7", u"7", u"b7")}));
}

TEST_F(ScanFixture, AnotherRegisterClearsTheFlags) {
  Registers({"AREG", "BREG"});
  // Bit 15 is seen without a row (a sentence), so that AFTER, if stored, takes AREG's own open row.
  Scan({kBrand, "REGISTER 1-1: AREG: A REGISTER", "bit 14-0 L<14:0>: Low bits", "REGISTER 1-2: BREG: B REGISTER",
        "bit 1 B1: b1", "REGISTER 1-1: AREG: A REGISTER (CONTINUED)", "bit 15 Not used by this module: Read as '0'",
        "bit 0 AFTER: After bit"});
  std::vector<u16> expected = {BitLine(u"BREG", u"B1", u"1", u"b1")};
  // The field begins at bit 0, so L0 to L14 lie on the bits of the same numbers.
  for (int b = 0; b <= 14; ++b) expected.push_back(BitLine(u"AREG", u"L" + IntToText(b), IntToText(b), u"Low bit"));
  // not complete: the flags of AREG were cleared when BREG came, so AFTER is stored
  expected.push_back(BitLine(u"AREG", u"AFTER", u"0", u"After bit"));
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray(expected));
}

// The heading says OPTION and the table has OPTION_REG. The scanner looks the one up under the
// name of the other, and the bits below the heading go to the same register.
TEST_F(ScanFixture, OptionBecomesOptionReg) {
  Registers({"OPTION_REG"});
  Scan({kBrand, "REGISTER 2-1: OPTION: OPTION REGISTER", "bit 7 RBPU: PORTB Pull-up Enable bit",
        "bit 6 INTEDG: Interrupt Edge Select bit"});
  EXPECT_THAT(BitLines(),
              UnorderedElementsAreArray({BitLine(u"OPTION_REG", u"RBPU", u"7", u"PORTB Pull-up Enable bit"),
                                         BitLine(u"OPTION_REG", u"INTEDG", u"6", u"Interrupt Edge Select bit")}));
}

// A bit line without a colon takes the next line even when no register is current. The heading of
// SR is used up as the rest of bit 3, so SR gets no description, and the bit below it has no
// register to go to.
TEST_F(ScanFixture, UnknownRegisterStillConsumesTheLineJoinedToItsBitLine) {
  Registers(kRegisters);
  Scan({kBrand, "REGISTER 9-9: NOPE: NOTHING", "bit 3", "REGISTER 4-1: SR: CPU STATUS REGISTER", "bit 0 C: Carry bit"});
  EXPECT_EQ(Desc(u"SR"), u"");
  EXPECT_EQ(bits.size(), 0u);
}

TEST_F(ScanFixture, GenericHeadingCollectsBitsUnderTheGenericName) {
  Registers(kRegisters);
  // One bit line in the input becomes two in the file, because kRegisters holds two registers that
  // fit UxMODE.
  Scan({kBrand, "REGISTER 17-1: UxMODE: UARTx MODE REGISTER", "bit 15 UARTEN: UARTx Enable bit"});
  // The family's bits are written for each register of it.
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"U1MODE", u"UARTEN", u"15", u"UARTx Enable bit"),
                                                     BitLine(u"U2MODE", u"UARTEN", u"15", u"UARTx Enable bit")}));
}

// ------------------------------------------------------------------ errors

struct ErrorCase {
  const char* name;
  // Goes in as the fifth line, after a bit that has already been stored.
  std::string line;
  // The message without file and line. The number it quotes stands between doubled single quotes,
  // so an empty number appears as four quotes in a row.
  std::string reason;
};

class ScanErrorTest : public ScanFixture, public ::testing::WithParamInterface<ErrorCase> {};

// A scan that fails is not rolled back. The exception ends it at the line with the unreadable
// number, the rows stored from earlier lines stay, and the lines behind it are not read.
TEST_P(ScanErrorTest, EndsTheScanAndKeepsTheRowsStoredBefore) {
  Registers(kRegisters);
  // line 5 is the faulty one
  try {
    ScanBytes(Datasheet({kBrand, "REGISTER 17-1: U1MODE: UART1 MODE REGISTER", "bit 15 UARTEN: UARTx Enable bit", "",
                         GetParam().line, "bit 14 LATER: Later bit", "REGISTER 4-1: SR: CPU STATUS REGISTER"}),
              "ds.txt");
    // Reached only when nothing was thrown. Without it the checks on the error, which stand in the
    // catch block, would be skipped silently.
    FAIL() << "no error for " << GetParam().line;
  } catch (const ScanError& e) {
    EXPECT_EQ(e.reason(), GetParam().reason);
    EXPECT_EQ(e.line(), 5);
    EXPECT_EQ(e.file(), "ds.txt");
    // The full message joins the three parts as file, line and reason, so a user can find the
    // place in the datasheet.
    EXPECT_EQ(std::string(e.what()), "ds.txt:5: " + GetParam().reason);
  }
  // Neither the unreadable line nor LATER behind it may add a row.
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"U1MODE", u"UARTEN", u"15", u"UARTx Enable bit")}));
  EXPECT_EQ(Desc(u"SR"), u"") << "the scan ended at the faulty line";
}

// The number text ends at the first blank and is split at its first dash or comma. "bit 7, 6"
// therefore has nothing behind the comma, and the message quotes an empty second number. 7-6,5 is
// split at the dash and quotes 6,5, and -3 has an empty first number. A text with letters is
// quoted whole, as in 6x.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanErrorTest,
    ::testing::Values(ErrorCase{"empty second number", "bit 7, 6: Reserved", "'''' is not a valid integer value"},
                      ErrorCase{"first number", "bit a-3 X<1:0>: y", "''a'' is not a valid integer value"},
                      ErrorCase{"second number", "bit 7-x FOO<1:0>: d", "''x'' is not a valid integer value"},
                      ErrorCase{"second number with a letter", "bit 7-6x F<1:0>: d",
                                "''6x'' is not a valid integer value"},
                      ErrorCase{"written-out names", "bit 7-Q OCM2:OCM0: Mode bits",
                                "''Q'' is not a valid integer value"},
                      ErrorCase{"empty first number", "bit -3 X<1:0>: y", "'''' is not a valid integer value"},
                      ErrorCase{"range then comma", "bit 7-6,5 X<1:0>: y", "''6,5'' is not a valid integer value"}),
    ByName());

TEST_F(ScanFixture, CommaWithoutSecondNumberAndWithoutColon) {
  Registers(kRegisters);
  // Stores one row first, so that the last check can tell rows that were kept from a table that
  // was empty anyway.
  Scan({kBrand, "REGISTER 17-1: U1MODE: UART1 MODE REGISTER", "bit 8 LOW: Low bit"});
  // Taken between the two scans, because the second one works on the same tables.
  const std::vector<u16> before = BitLines();
  try {
    // "bit 7, 6" has no colon and is joined with "1 = enabled". The number text is still "7," with
    // an empty second number, so the error is the same as with a colon.
    Scan({kBrand, "REGISTER 17-1: U1MODE: UART1 MODE REGISTER", "bit 7, 6", "1 = enabled", "bit 5 NEVER: Never bit"});
    FAIL() << "no error";
  } catch (const ScanError& e) {
    EXPECT_EQ(e.reason(), "'''' is not a valid integer value");
    EXPECT_EQ(e.line(), 3) << "the line the bit line starts on";
  }
  // The failed scan neither added nor removed a line. NEVER stands behind the unreadable field and
  // is not reached.
  EXPECT_EQ(BitLines(), before);
}

// The same bit line is an error under a known register. NOPE is not one, so the field is not taken
// apart and its empty number is never converted.
TEST_F(ScanFixture, FaultyFieldOfAnUnknownRegisterIsNoError) {
  Registers(kRegisters);
  EXPECT_NO_THROW(Scan({kBrand, "REGISTER 9-9: NOPE: NOTHING", "bit 7, 6: Reserved"}));
  EXPECT_EQ(bits.size(), 0u);
}

// --------------------------------------------------------- encodings and runs

struct EncodingCase {
  const char* name;
  // Holds the whole text with its own line ends, because the bytes themselves are what differs
  // between the cases.
  std::string bytes;
};

class DatasheetEncodingTest : public ScanFixture, public ::testing::WithParamInterface<EncodingCase> {};

// The cases spell the same three lines in different bytes, so one set of expected values serves
// them all. Reading a case in the wrong encoding would change the dash and the accented letter.
TEST_P(DatasheetEncodingTest, SameTextEitherWay) {
  Registers(kRegisters);
  ScanBytes(GetParam().bytes);
  EXPECT_EQ(Desc(u"SR"), u"CPU STATUS \u2013 CORE \u00E9");
  // The page shows that the brand line was understood in each encoding, although it begins with a
  // sign outside ASCII: without the identity DS1 the footer would not count.
  EXPECT_EQ(Page(u"SR"), u"12");
}

// In the Windows-1252 texts the bytes A9, 96 and E9 stand where they do not form valid UTF-8, so
// the two encodings can be told apart without a mark. The last case also has no line break at its
// end, so its heading must be read up to the last byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatasheetEncodingTest,
    ::testing::Values(
        EncodingCase{"utf-8", "\xC2\xA9 2011 Microchip Technology Inc. DS1\r\nDS1-page 12\r\n"
                              "REGISTER 4-1: SR: CPU STATUS \xE2\x80\x93 CORE \xC3\xA9\r\n"},
        EncodingCase{"utf-8 with bom", "\xEF\xBB\xBF\xC2\xA9 2011 Microchip Technology Inc. DS1\r\nDS1-page 12\r\n"
                                       "REGISTER 4-1: SR: CPU STATUS \xE2\x80\x93 CORE \xC3\xA9\r\n"},
        EncodingCase{"windows-1252", "\xA9 2011 Microchip Technology Inc. DS1\r\nDS1-page 12\r\n"
                                     "REGISTER 4-1: SR: CPU STATUS \x96 CORE \xE9\r\n"},
        EncodingCase{"line feeds only", "\xA9 2011 Microchip Technology Inc. DS1\nDS1-page 12\n"
                                        "REGISTER 4-1: SR: CPU STATUS \x96 CORE \xE9"}),
    ByName());

// The bytes EF BB BF stand directly before REGISTER. Left in the text, they would keep the line
// from beginning with that word, and SR would get no description.
TEST_F(ScanFixture, BomDoesNotHideAHeadingOnTheFirstLine) {
  Registers(kRegisters);
  ScanBytes("\xEF\xBB\xBFREGISTER 4-1: SR: CPU STATUS REGISTER\r\n");
  EXPECT_EQ(Desc(u"SR"), u"CPU STATUS REGISTER");
  EXPECT_EQ(Page(u"SR"), u"");
}

// The first run ends with an identity, page 42 and a stretch for other devices still in force. The
// second text has no brand line, so its DS12345B-page 43 is no footer, and neither 42 nor 43 may
// reach CORCON.
TEST_F(ScanFixture, NothingOfTheScanStateSurvivesIntoTheNextRun) {
  Registers(kRegisters);
  Scan({kBrand, "DS12345B-page 42", "REGISTER 4-1: SR: CPU STATUS REGISTER", "bit 0 C: Carry bit",
        "REGISTER 10-3: RPINR1: PIN SELECT (PIC24FJ32GB002 ONLY)"});
  ScanBytes(Datasheet({"bit 1 Z: Zero bit", "DS12345B-page 43", "REGISTER 4-2: CORCON: CORE CONTROL REGISTER"}),
            "second.txt");
  EXPECT_EQ(Desc(u"CORCON"), u"CORE CONTROL REGISTER");
  EXPECT_EQ(Page(u"CORCON"), u"");
  // Only the bit of the first run is there. Z stands above the first heading of the second text,
  // so no register is current for it.
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"SR", u"C", u"0", u"Carry bit")}));
  EXPECT_EQ(Desc(u"SR"), u"CPU STATUS REGISTER") << "the tables are not reset by a scan";
}

// The description has 1500 characters and is stored as its first 999. The cut is silent: no error,
// and the row is kept.
TEST_F(ScanFixture, LongBitDescriptionIsCutTo999Characters) {
  Registers(kRegisters);
  Scan({kBrand, "REGISTER 4-1: SR: CPU STATUS REGISTER", "bit 0 C: " + std::string(1500, 'd')});
  EXPECT_THAT(BitLines(), UnorderedElementsAreArray({BitLine(u"SR", u"C", u"0", u16(999, u'd'))}));
}

// REGISTER 4-1: is joined with the empty line below it, which gives no name; the CORCON heading
// stands one line further down and so is not used up. REGISTER 4-3: is the last line and has
// nothing to be joined with. The scan has to survive both.
TEST_F(ScanFixture, ShortHeadingWithoutNameLetsTheScanGoOn) {
  Registers(kRegisters);
  EXPECT_NO_THROW(Scan({kBrand, "REGISTER 4-1:", "", "REGISTER 4-2: CORCON: CORE CONTROL REGISTER",
                        "bit 0 X: x", "REGISTER 4-3:"}));
  EXPECT_EQ(Desc(u"CORCON"), u"CORE CONTROL REGISTER");
}

// A generic family's block writes every row of its group that has a number, with a name or without one: under a
// generic heading a row stored for a bit line that names no bit shows in the file.

TEST_F(ScanFixture, BitLineWithoutColonAtTheEndOfTheFile) {
  Registers(kRegisters);
  // The bit line is the last line of the file, so no further line can complete it. It stands under
  // a family heading, where a row without a name would be visible.
  EXPECT_NO_THROW(Scan({kBrand, "REGISTER 17-1: UxMODE: UARTx MODE REGISTER", "bit 3"}));
  // The line without a colon is joined to nothing: its bit name is the empty rest, which names no bit.
  EXPECT_TRUE(BitLines().empty());
}

TEST_F(ScanFixture, EmptyBitNameGivesNoRowEvenToAFamily) {
  Registers(kRegisters);
  // The blank before the colon leaves an empty name. BitLineTest has the same line under U1MODE,
  // where a nameless row would not show in the file.
  Scan({kBrand, "REGISTER 17-1: UxMODE: UARTx MODE REGISTER", "bit 7 : Reserved"});
  EXPECT_TRUE(BitLines().empty());
}

// Names in the register table need not be unique. The first match takes the description and page,
// and the second SR stays blank.
TEST_F(ScanFixture, HeadingUpdatesTheFirstOfEqualRows) {
  Registers({"SR", "SR"});
  Scan({kBrand, "DS12345B-page 9", "REGISTER 4-1: SR: CPU STATUS REGISTER"});
  EXPECT_EQ(registers[0].description, u"CPU STATUS REGISTER");
  EXPECT_EQ(registers[0].page, u"9");
  EXPECT_EQ(registers[1].description, u"");
  EXPECT_EQ(registers[1].page, u"");
}

}  // namespace
}  // namespace vxt
