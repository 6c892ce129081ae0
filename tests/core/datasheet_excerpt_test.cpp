// A converted datasheet excerpt as a user brings it: cover, table of contents, register
// pages with footers, a generic UART register continued on the next page, a register
// for other devices only, and the configuration words. Every register row and every bit line is checked.
#include "core/bitname_writer.h"
#include "core/generation.h"
#include "core/include_reader.h"
#include "core/scan_fixture.h"
#include "platform/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <string>
#include <utility>
#include <vector>

namespace vxt {
namespace {

using test::ScanFixture;

// Runs one datasheet text through the scanner and checks the register table, the bit rows and the
// finished BitName lines that come out of it. The fixture fills the register table and scans the
// text before each of its tests, which then look at the stored rows, the bits, the unmatched
// headings and the assembled lines. The page stored with a heading is the number of the last
// footer above it, so the position of the footer lines in the text matters as much as their
// numbers. A separate test goes the same way with the files of a real device and skips itself when
// they are absent.
const char* const kExcerpt = R"(PIC24FJ64GB004 FAMILY
64/48/44/28-Pin, General Purpose, 16-Bit Flash Microcontrollers with USB On-The-Go
© 2010-2013 Microchip Technology Inc. DS39940D-page 1
Table of Contents
1.0 Device Overview .......................................................................................................................... 9
Register 4-1: SR: ALU STATUS Register ..................................................................................... 45
Register 17-1: UxMODE: UARTx Mode Register ......................................................................... 227
DS39940D-page 2 © 2010-2013 Microchip Technology Inc.
© 2010-2013 Microchip Technology Inc. DS39940D-page 44
4.0 CENTRAL PROCESSING UNIT (CPU)
Note: This data sheet summarizes the features of this group of PIC24F devices. It is not intended to be a comprehensive reference source.
REGISTER 4-1: SR: ALU STATUS REGISTER
U-0 U-0 U-0 U-0 U-0 U-0 U-0 R/C-0
— — — — — — — DC
bit 15 bit 8
R/W-0(1) R/W-0(1) R/W-0(1) R-0 R/W-0 R/W-0 R/W-0 R/W-0
IPL2(2) IPL1(2) IPL0(2) RA N OV Z C
bit 7 bit 0
Legend: C = Clearable bit
R = Readable bit W = Writable bit U = Unimplemented bit, read as '0'
-n = Value at POR '1' = Bit is set '0' = Bit is cleared x = Bit is unknown
bit 15-9 Unimplemented: Read as '0'
bit 8 DC: ALU Half Carry/Borrow bit
1 = A carry-out from the 4th low-order bit of the result has occurred
0 = No carry-out from the 4th low-order bit of the result has occurred
bit 7-5 IPL2:IPL0: CPU Interrupt Priority Level Status bits(2)
111 = CPU interrupt priority level is 7 (15); user interrupts disabled
000 = CPU interrupt priority level is 0 (8)
bit 4 RA: REPEAT Loop Active bit
1 = REPEAT loop in progress
0 = REPEAT loop not in progress
bit 3 N: ALU Negative bit
bit 2 OV: ALU Overflow bit
bit 1 Z: ALU Zero bit
bit 0 C: ALU Carry/Borrow bit
Note 1: The IPL Status bits are read-only when NSTDIS (INTCON1<15>) = 1.
2: The IPL Status bits are concatenated with the IPL3 bit (CORCON<3>) to form the CPU Interrupt Priority Level (IPL).
DS39940D-page 45 © 2010-2013 Microchip Technology Inc.
REGISTER 4-2: CORCON: CPU CONTROL REGISTER
bit 15-4 Unimplemented: Read as '0'
bit 3 IPL3: CPU Interrupt Priority Level Status bit(1)
bit 2 PSV: Program Space Visibility in Data Space Enable bit
bit 1-0 Unimplemented: Read as '0'
© 2010-2013 Microchip Technology Inc. DS39940D-page 46
REGISTER 8-1:
OSCCON: OSCILLATOR CONTROL REGISTER(1)
bit 15 Unimplemented: Read as '0'
bit 14-12 COSC<2:0>: Current Oscillator Selection bits
bit 0 OSWEN: Oscillator Switch Enable bit
FIGURE 8-1: OSCILLATOR BLOCK DIAGRAM
Primary Oscillator
DS39940D-page 47 © 2010-2013 Microchip Technology Inc.
REGISTER 12-1: T1CON: TIMER1 CONTROL REGISTER
bit 15 TON: Timer1 On bit
bit 14 Unimplemented: Read as '0'
bit 13 TSIDL: Stop in Idle Mode bit
bit 12-7 Unimplemented: Read as '0'
bit 6 TGATE: Timer1 Gated Time Accumulation Enable bit
bit 5-4 TCKPS1:TCKPS0: Timer1 Input Clock Prescale Select bits
bit 3 Unimplemented: Read as '0'
bit 2 TSYNC: Timer1 External Clock Input Synchronization Select bit
bit 1 TCS: Timer1 Clock Source Select bit
bit 0 Unimplemented: Read as '0'
The Timer1 module is a 16-bit timer which can serve as the time counter for the Real-Time Clock.
DS39940D-page 150 © 2010-2013 Microchip Technology Inc.
REGISTER 10-3: RPINR1: PERIPHERAL PIN SELECT INPUT REGISTER 1
bit 15-13 Unimplemented: Read as '0'
bit 12-8 INT2R<4:0>: Assign External Interrupt 2 (INT2) to the Corresponding RPn Pin bits
bit 7-5 Unimplemented: Read as '0'
bit 4-0 INT1R<4:0>: Assign External Interrupt 1 (INT1) to the Corresponding RPn Pin bits
REGISTER 10-4: RPINR2: PERIPHERAL PIN SELECT INPUT REGISTER 2 (PIC24FJ64GB004 ONLY)
bit 15-5 Unimplemented: Read as '0'
bit 4-0 INT3R<4:0>: Assign External Interrupt 3 (INT3) to the Corresponding RPn Pin bits
© 2010-2013 Microchip Technology Inc. DS39940D-page 151
REGISTER 17-1: UxMODE: UARTx MODE REGISTER
R/W-0 U-0 R/W-0 R/W-0 R/W-0 U-0 R/W-0(1) R/W-0(1)
UARTEN — USIDL IREN(2) RTSMD — UEN1 UEN0
bit 15 bit 8
bit 15 UARTEN: UARTx Enable bit
1 = UARTx is enabled; all UARTx pins are controlled by UARTx as defined by UEN<1:0>
0 = UARTx is disabled; all UARTx pins are controlled by port latches; UARTx power consumption is minimal
bit 14 Unimplemented: Read as '0'
bit 13 USIDL: UARTx Stop in Idle Mode bit
bit 12 IREN: IrDA® Encoder and Decoder Enable bit(2)
bit 11 RTSMD: Mode Selection for UxRTS Pin bit
bit 10 Unimplemented: Read as '0'
bit 9-8 UEN<1:0>: UARTx Enable bits(1)
11 = UxTX, UxRX and BCLKx pins are enabled and used; UxCTS pin is controlled by port latches
DS39940D-page 227 © 2010-2013 Microchip Technology Inc.
REGISTER 17-1: UxMODE: UARTx MODE REGISTER (CONTINUED)
bit 7 WAKE: Wake-up on Start Bit Detect During Sleep Mode Enable bit
1 = UARTx will continue to sample the UxRX pin; interrupt is generated on the falling edge, bit is cleared
in hardware on the following rising edge
0 = No wake-up is enabled
bit 6 LPBACK: UARTx Loopback Mode Select bit
bit 5 ABAUD: Auto-Baud Enable bit
bit 4 RXINV: Receive Polarity Inversion bit
bit 3 BRGH: High Baud Rate Enable bit
bit 2-1 PDSEL<1:0>: Parity and Data Selection bits
bit 0 STSEL: Stop Bit Selection bit
Note 1: Enabling the UARTx module does not override the TRIS settings.
2: This feature is only available for the 16x BRG mode (BRGH = 0).
© 2010-2013 Microchip Technology Inc. DS39940D-page 228
REGISTER 26-1: CW1: FLASH CONFIGURATION WORD 1
bit 23-16 Unimplemented: Read as '1'
bit 15 Reserved: The value is unknown; program as '0'
bit 14 JTAGEN: JTAG Port Enable bit
REGISTER 26-5: DEVID: DEVICE ID REGISTER
bit 23-16 Unimplemented: Read as '1'
bit 15-8 FAMID<7:0>: Device Family Identifier bits
DS39940D-page 310 © 2010-2013 Microchip Technology Inc.
)";

// The bit lines of one register, before the "UNIMPLEMENTED" filter; numbers as the file writes them.
struct Group {
  // Nothing is compared with the register table here, so a misspelt register name shows up only
  // later, as an expected line that nothing matches.
  explicit Group(std::u16string r) : reg(std::move(r)) {}
  std::u16string reg;
  // Lines stay in the order of the calls. Bits compares without regard to order, so a group may go
  // from high bits to low while Field adds its own from low to high.
  std::vector<u16> lines;
  // The returned reference lets calls be chained on a temporary Group. The temporary lives until
  // the end of the whole statement, long enough for add() to copy its lines; a reference kept
  // beyond that statement would dangle.
  Group& Bit(const char16_t* name, const char16_t* num, const char16_t* desc) {
    lines.push_back(test::BitLine(reg, name, num, desc));
    return *this;
  }
  // The index counts from 0 at the lowest bit, whatever that bit is: Field(u"IPL", 5, 7, ...)
  // gives IPL0 on bit 5, IPL1 on bit 6 and IPL2 on bit 7. Both ends are included, and from greater
  // than to adds nothing.
  Group& Field(const std::u16string& base, int from, int to, const char16_t* desc) {
    for (int b = from; b <= to; ++b)
      lines.push_back(test::BitLine(reg, base + IntToText(b - from), IntToText(b), desc));
    return *this;
  }
};

// The order counts. It is the order of the first ten rows in RegisterRows, and BitNameFileLines
// takes the first kRegisterNames.size() rows of the table as the registers of the include file.
// UxMODE is not listed because the scan appends it.
const std::vector<std::string> kRegisterNames{"SR",     "CORCON", "OSCCON", "T1CON", "RPINR1",
                                              "RPINR2", "U1MODE", "U2MODE", "CW1",   "DEVID"};

// gtest builds a new fixture object for each test, so the excerpt is scanned anew each time and no
// test sees what another did to the tables.
class DatasheetExcerptTest : public ScanFixture {
 protected:
  void SetUp() override {
    // This has to come before the scan, because headings are looked up in the table. The device
    // differs from the one in the qualifier of REGISTER 10-4, so RPINR2 is passed over together
    // with its bit lines.
    Registers(kRegisterNames, "24FJ64GB002");
    std::string text = kExcerpt;
    std::string crlf;
    // The raw string has bare line feeds; each one becomes CR LF, so the scan meets the line ends
    // of a Windows text file. A carriage return left on a line would show at the end of a
    // description.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ScanBytes(crlf, "39940d.txt");
  }
};

// Compares the whole table: a heading accepted by mistake shows as a filled description, a row
// appended by mistake as a wrong size. SR's heading stands between the footers of pages 44 and 45
// and so has page 44. The entries in the table of contents, which end in dot leaders, must leave
// no trace.
TEST_F(DatasheetExcerptTest, RegisterRows) {
  struct Row {
    const char16_t *name, *address, *desc, *page;
  };
  // RPINR2 stays blank because its heading is for another device, CW1 because configuration words
  // are excluded, and DEVID because device headings are passed over. U1MODE and U2MODE are blank
  // because the heading names their family: its text goes to the appended UxMODE row, which has no
  // address. That row keeps page 151 although the continued heading follows the footer of page
  // 227.
  const std::vector<Row> expected{
      {u"SR", u"0100", u"ALU STATUS REGISTER", u"44"},
      {u"CORCON", u"0102", u"CPU CONTROL REGISTER", u"45"},
      {u"OSCCON", u"0104", u"OSCILLATOR CONTROL REGISTER", u"46"},
      {u"T1CON", u"0106", u"TIMER1 CONTROL REGISTER", u"47"},
      {u"RPINR1", u"0108", u"PERIPHERAL PIN SELECT INPUT REGISTER 1", u"150"},
      {u"RPINR2", u"010A", u"", u""},
      {u"U1MODE", u"010C", u"", u""},
      {u"U2MODE", u"010E", u"", u""},
      {u"CW1", u"0110", u"", u""},
      {u"DEVID", u"0112", u"", u""},
      {u"UxMODE", u"", u"UARTx MODE REGISTER", u"151"},
  };
  // Fatal, because the loop below indexes registers up to expected.size() and would read past the
  // end of a shorter table.
  ASSERT_EQ(registers.size(), expected.size());
  for (size_t r = 0; r < expected.size(); ++r) {
    EXPECT_EQ(registers[r].name, u16(expected[r].name)) << "row " << r;
    EXPECT_EQ(registers[r].address, u16(expected[r].address)) << "row " << r;
    EXPECT_EQ(registers[r].description, u16(expected[r].desc)) << "row " << r;
    EXPECT_EQ(registers[r].page, u16(expected[r].page)) << "row " << r;
  }
}

// A row too many, missing or doubled fails; the order does not matter. There is no group for
// RPINR2, CW1 or DEVID, so their bit lines must leave no rows, not even under the register
// described before them.
TEST_F(DatasheetExcerptTest, Bits) {
  // One text is enough: the lines that say Read as '1' stand under CW1 and DEVID, which give no
  // rows.
  const char16_t* ro = u"Read as '0'";
  std::vector<u16> expected;
  // Copies the lines out of grp, since the Group passed in is a temporary that ends with the
  // statement.
  auto add = [&](const Group& grp) { expected.insert(expected.end(), grp.lines.begin(), grp.lines.end()); };
  // IPL2:IPL0 on bits 7-5 spreads to three rows. Its word "bits" becomes "bit" in each of them,
  // while the footnote mark (2) stays. The value lines in between, such as 111 = ..., add nothing.
  add(Group{u"SR"}
          .Field(u"Unimplemented", 9, 15, ro)
          .Bit(u"DC", u"8", u"ALU Half Carry/Borrow bit")
          .Field(u"IPL", 5, 7, u"CPU Interrupt Priority Level Status bit(2)")
          .Bit(u"RA", u"4", u"REPEAT Loop Active bit")
          .Bit(u"N", u"3", u"ALU Negative bit")
          .Bit(u"OV", u"2", u"ALU Overflow bit")
          .Bit(u"Z", u"1", u"ALU Zero bit")
          .Bit(u"C", u"0", u"ALU Carry/Borrow bit"));
  // IPL3 is a single bit, so the digit is simply part of its name and no index is formed.
  add(Group{u"CORCON"}
          .Field(u"Unimplemented", 4, 15, ro)
          .Bit(u"IPL3", u"3", u"CPU Interrupt Priority Level Status bit(1)")
          .Bit(u"PSV", u"2", u"Program Space Visibility in Data Space Enable bit")
          .Field(u"Unimplemented", 0, 1, ro));
  // This heading is split in the text: the short line REGISTER 8-1: is joined with the line below
  // it. The excerpt has no bit lines for bits 11 to 1, and the gap gives no rows.
  add(Group{u"OSCCON"}
          .Bit(u"Unimplemented", u"15", ro)
          .Field(u"COSC", 12, 14, u"Current Oscillator Selection bit")
          .Bit(u"OSWEN", u"0", u"Oscillator Switch Enable bit"));
  add(Group{u"T1CON"}
          .Bit(u"TON", u"15", u"Timer1 On bit")
          .Bit(u"Unimplemented", u"14", ro)
          .Bit(u"TSIDL", u"13", u"Stop in Idle Mode bit")
          .Field(u"Unimplemented", 7, 12, ro)
          .Bit(u"TGATE", u"6", u"Timer1 Gated Time Accumulation Enable bit")
          .Field(u"TCKPS", 4, 5, u"Timer1 Input Clock Prescale Select bit")
          .Bit(u"Unimplemented", u"3", ro)
          .Bit(u"TSYNC", u"2", u"Timer1 External Clock Input Synchronization Select bit")
          .Bit(u"TCS", u"1", u"Timer1 Clock Source Select bit")
          .Bit(u"Unimplemented", u"0", ro));
  // The digit inside INT2R belongs to the base, and the index goes behind it: bit 8 is INT2R0 and
  // bit 12 is INT2R4.
  add(Group{u"RPINR1"}
          .Field(u"Unimplemented", 13, 15, ro)
          .Field(u"INT2R", 8, 12, u"Assign External Interrupt 2 (INT2) to the Corresponding RPn Pin bit")
          .Field(u"Unimplemented", 5, 7, ro)
          .Field(u"INT1R", 0, 4, u"Assign External Interrupt 1 (INT1) to the Corresponding RPn Pin bit"));
  // The generic family UxMODE gives its bits to each register of it.
  for (const char16_t* uart : {u"U1MODE", u"U2MODE"})
    add(Group{uart}
            .Bit(u"UARTEN", u"15", u"UARTx Enable bit")
            .Bit(u"Unimplemented", u"14", ro)
            .Bit(u"USIDL", u"13", u"UARTx Stop in Idle Mode bit")
            .Bit(u"IREN", u"12", u"IrDA\u00AE Encoder and Decoder Enable bit(2)")
            .Bit(u"RTSMD", u"11", u"Mode Selection for UxRTS Pin bit")
            .Bit(u"Unimplemented", u"10", ro)
            .Field(u"UEN", 8, 9, u"UARTx Enable bit(1)")
            .Bit(u"WAKE", u"7", u"Wake-up on Start Bit Detect During Sleep Mode Enable bit")
            .Bit(u"LPBACK", u"6", u"UARTx Loopback Mode Select bit")
            .Bit(u"ABAUD", u"5", u"Auto-Baud Enable bit")
            .Bit(u"RXINV", u"4", u"Receive Polarity Inversion bit")
            .Bit(u"BRGH", u"3", u"High Baud Rate Enable bit")
            .Field(u"PDSEL", 1, 2, u"Parity and Data Selection bit")
            .Bit(u"STSEL", u"0", u"Stop Bit Selection bit"));
  // Each UART group holds 16 lines, eight from below the first UxMODE heading and eight from below
  // the continued one. A continued heading that lost the family's bits would fail here.
  EXPECT_THAT(BitLines(), ::testing::UnorderedElementsAreArray(expected));
}

// UxMODE counts as found because U1MODE and U2MODE fit it. RPINR2, CW1 and DEVID are skipped by
// rule and so are not reported either.
TEST_F(DatasheetExcerptTest, HeadingsWithoutRegister) {
  EXPECT_TRUE(unmatched.empty()) << "every heading names a register of the device, or is passed over";
}

// Takes the scanned tables through the steps that make the file: order the registers, assemble the
// lines, remove the unimplemented bits. The expected blocks stand in alphabetical order of the
// register names, and the bits in each go from low to high, whatever the order in the datasheet.
// RPINR2, CW1 and DEVID have no bits and get no block.
TEST_F(DatasheetExcerptTest, BitNameFileLines) {
  std::vector<IncludeRegister> included;
  // Only the rows made by Registers() are taken. UxMODE lies behind them, has no address and gets
  // no block of its own; it is the source of the text for U1MODE and U2MODE.
  for (size_t r = 0; r < kRegisterNames.size(); ++r) included.push_back({registers[r].name, registers[r].address});
  // Left empty, so that the descriptions in the result can come only from the scan.
  const DefaultDescriptions none;
  Coverage coverage;
  std::vector<u16> got = AssembleBitNameLines(BitNameFileOrder(included), registers, bits, none, coverage);
  // Works on got in place. Without it, bits 10 and 14 of the UART registers and the other
  // unimplemented rows would stand between the expected lines.
  RemoveUnimplementedLines(got);
  // Builds one block of 16 lines: the heading line, 14 bits and a closing blank line. The heading
  // line has no page, unlike that of a register with a heading of its own, because the text comes
  // from the family.
  auto uart = [](const std::u16string& reg, const std::u16string& addr) {
    std::vector<u16> l{reg + u"=\"UARTx MODE REGISTER\" 0x" + addr};
    // Sorted by bit number, without the unimplemented bits 10 and 14. This list and descs are read
    // with the same index, so an entry added to one needs its partner at the same place in the
    // other.
    const std::vector<std::pair<const char16_t*, const char16_t*>> bits{
        {u"STSEL", u"0"},  {u"PDSEL0", u"1"}, {u"PDSEL1", u"2"}, {u"BRGH", u"3"},  {u"RXINV", u"4"},
        {u"ABAUD", u"5"},  {u"LPBACK", u"6"}, {u"WAKE", u"7"},   {u"UEN0", u"8"},  {u"UEN1", u"9"},
        {u"RTSMD", u"11"}, {u"IREN", u"12"},  {u"USIDL", u"13"}, {u"UARTEN", u"15"}};
    const std::vector<const char16_t*> descs{u"Stop Bit Selection bit",
                                             u"Parity and Data Selection bit",
                                             u"Parity and Data Selection bit",
                                             u"High Baud Rate Enable bit",
                                             u"Receive Polarity Inversion bit",
                                             u"Auto-Baud Enable bit",
                                             u"UARTx Loopback Mode Select bit",
                                             u"Wake-up on Start Bit Detect During Sleep Mode Enable bit",
                                             u"UARTx Enable bit(1)",
                                             u"UARTx Enable bit(1)",
                                             u"Mode Selection for UxRTS Pin bit",
                                             u"IrDA\u00AE Encoder and Decoder Enable bit(2)",
                                             u"UARTx Stop in Idle Mode bit",
                                             u"UARTx Enable bit"};
    for (size_t i = 0; i < bits.size(); ++i)
      l.push_back(u16(bits[i].first) + u"=" + reg + u"." + bits[i].second + u",\"" + descs[i] + u"\"");
    l.push_back(u"");
    return l;
  };
  std::vector<u16> expected{
      u"** BITNAMES **",
      u"",
      u"CORCON=\"CPU CONTROL REGISTER\" 0x0102 (page 45)",
      u"PSV=CORCON.2,\"Program Space Visibility in Data Space Enable bit\"",
      u"IPL3=CORCON.3,\"CPU Interrupt Priority Level Status bit(1)\"",
      u"",
      u"OSCCON=\"OSCILLATOR CONTROL REGISTER\" 0x0104 (page 46)",
      u"OSWEN=OSCCON.0,\"Oscillator Switch Enable bit\"",
      u"COSC0=OSCCON.12,\"Current Oscillator Selection bit\"",
      u"COSC1=OSCCON.13,\"Current Oscillator Selection bit\"",
      u"COSC2=OSCCON.14,\"Current Oscillator Selection bit\"",
      u"",
      u"RPINR1=\"PERIPHERAL PIN SELECT INPUT REGISTER 1\" 0x0108 (page 150)"};
  // The field begins at bit 0, so index and bit number are equal.
  for (int b = 0; b <= 4; ++b)
    expected.push_back(u"INT1R" + FromUtf8(std::to_string(b)) + u"=RPINR1." + FromUtf8(std::to_string(b)) +
                       u",\"Assign External Interrupt 1 (INT1) to the Corresponding RPn Pin bit\"");
  // Here the index is the bit number less 8: bit 8 gives INT2R0, bit 12 gives INT2R4.
  for (int b = 8; b <= 12; ++b)
    expected.push_back(u"INT2R" + FromUtf8(std::to_string(b - 8)) + u"=RPINR1." + FromUtf8(std::to_string(b)) +
                       u",\"Assign External Interrupt 2 (INT2) to the Corresponding RPn Pin bit\"");
  // The leading blank line closes the RPINR1 block that the two loops above filled.
  for (const char16_t* l :
       {u"", u"SR=\"ALU STATUS REGISTER\" 0x0100 (page 44)", u"C=SR.0,\"ALU Carry/Borrow bit\"",
        u"Z=SR.1,\"ALU Zero bit\"", u"OV=SR.2,\"ALU Overflow bit\"", u"N=SR.3,\"ALU Negative bit\"",
        u"RA=SR.4,\"REPEAT Loop Active bit\"", u"IPL0=SR.5,\"CPU Interrupt Priority Level Status bit(2)\"",
        u"IPL1=SR.6,\"CPU Interrupt Priority Level Status bit(2)\"",
        u"IPL2=SR.7,\"CPU Interrupt Priority Level Status bit(2)\"", u"DC=SR.8,\"ALU Half Carry/Borrow bit\"", u"",
        u"T1CON=\"TIMER1 CONTROL REGISTER\" 0x0106 (page 47)", u"TCS=T1CON.1,\"Timer1 Clock Source Select bit\"",
        u"TSYNC=T1CON.2,\"Timer1 External Clock Input Synchronization Select bit\"",
        u"TCKPS0=T1CON.4,\"Timer1 Input Clock Prescale Select bit\"",
        u"TCKPS1=T1CON.5,\"Timer1 Input Clock Prescale Select bit\"",
        u"TGATE=T1CON.6,\"Timer1 Gated Time Accumulation Enable bit\"", u"TSIDL=T1CON.13,\"Stop in Idle Mode bit\"",
        u"TON=T1CON.15,\"Timer1 On bit\"", u""})
    expected.push_back(l);
  for (const auto& l : uart(u"U1MODE", u"010C")) expected.push_back(l);
  for (const auto& l : uart(u"U2MODE", u"010E")) expected.push_back(l);
  // Fatal, so that the loop cannot read past the end of got. One missing line would also shift all
  // the lines after it.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
}


// The real device that a user brings, when it is at hand: its include file and converted datasheet.
TEST(RealDatasheetTest, GeneratesTheSharedDevice) {
  namespace fs = std::filesystem;
  const fs::path real = VXT_SHARED_REAL;
  const fs::path datasheet = real / "PIC24FJ64GA002-datasheet.txt";
  // Both files are needed, so the absence of either one skips the test; GTEST_SKIP returns from
  // the test body at once.
  if (!fs::exists(real / "P24FJ64GA002.PPI") || !fs::exists(datasheet)) GTEST_SKIP() << "no real device at hand";

  const IncludeFile include = ReadIncludeFile(real / "P24FJ64GA002.PPI", Codepage::SystemDefault());
  // Later the family row is expected at index 214 or above, behind the rows taken from this file,
  // so a different count here would make that check meaningless.
  ASSERT_EQ(include.registers.size(), 214u);
  RegisterTable registers;
  for (const IncludeRegister& r : include.registers) registers.Append(r.name, r.address);
  BitTable bits;
  std::unique_ptr<ByteSource> source = OpenFileBytes(datasheet);
  // Must come before the next statement, which moves source into the reader and leaves the pointer
  // empty.
  const TextFormat format = DetectTextFormat(*source);
  LineReader lines(std::move(source), format, Codepage::SystemDefault());
  DatasheetScanner scanner(registers, bits, u"24FJ64GA002");
  // A field number that cannot be read ends a scan with an exception, so getting through the whole
  // datasheet is a check of its own.
  ASSERT_NO_THROW(scanner.Scan(lines, datasheet.string()));
  // the first heading of SR describes it (page 26); its repetition in the interrupt chapter (page 63) does not
  const auto sr = registers.Find(u"SR");
  ASSERT_TRUE(sr);
  EXPECT_EQ(registers[*sr].description, u"ALU STATUS REGISTER");
  EXPECT_EQ(registers[*sr].page, u"26");
  const auto generic = registers.Find(u"UxMODE");
  ASSERT_TRUE(generic);
  EXPECT_GE(*generic, 214u);
  EXPECT_EQ(registers[*generic].description, u"UARTx MODE REGISTER");
  EXPECT_EQ(registers[*generic].page, u"162");
  // The index found is that of the first row of the group, which holds the first bit below the
  // heading. The footnote mark stays in a bit's description, while it is cut from a heading.
  const auto group = bits.FindGroup(u"UxMODE");
  ASSERT_TRUE(group);
  EXPECT_EQ(bits[*group].bitName, u"UARTEN");
  EXPECT_EQ(bits[*group].bitNumber, u"15");
  EXPECT_EQ(bits[*group].description.Text(), u"UARTx Enable bit(1)");

  // Starts again from the files and shares nothing with the tables filled above.
  GenerationRequest request;
  request.device = u"24FJ64GA002";
  request.includeFolder = real;
  request.datasheet = datasheet;
  const auto result = Generate(request);
  // Fatal, because result->lines may be read only when the call succeeded.
  ASSERT_TRUE(result.ok()) << result.error().message;
  const std::vector<u16>& file = result->lines;
  // Compares whole lines, so a changed address, page or footnote mark counts as absent.
  auto has = [&](const u16& l) { return std::find(file.begin(), file.end(), l) != file.end(); };
  EXPECT_TRUE(has(u"U1MODE=\"UARTx MODE REGISTER\" 0x0220"));
  EXPECT_TRUE(has(u"UARTEN=U1MODE.15,\"UARTx Enable bit(1)\""));
  EXPECT_TRUE(has(u"UARTEN=U2MODE.15,\"UARTx Enable bit(1)\""));
  EXPECT_TRUE(has(u"SR=\"ALU STATUS REGISTER\" 0x0042 (page 26)"));
  // a field whose lowest bit is not bit 0 names its bits from that bit on, as the include file does
  EXPECT_TRUE(has(u"PTEN2=PMAEN.2,\"PMP Address Port Enable bit(1)\""));
  EXPECT_TRUE(has(u"PTEN10=PMAEN.10,\"PMP Address Port Enable bit(1)\""));
  // This is the name that counting from 0 would give to bit 2. The two checks above would not
  // notice if it were written as well.
  EXPECT_FALSE(has(u"PTEN0=PMAEN.2,\"PMP Address Port Enable bit(1)\""));
  EXPECT_TRUE(has(u"X1=CRCXOR.1,\"XOR of Polynomial Term Xn\""));
  EXPECT_TRUE(has(u"X15=CRCXOR.15,\"XOR of Polynomial Term Xn\""));
  // SR is described twice: its bits once
  EXPECT_EQ(std::count_if(file.begin(), file.end(), [](const u16& l) { return StartsWith(l, u"IPL0=SR.5,"); }), 1);
  // a continued heading on the next page keeps the page of the first
  EXPECT_TRUE(has(u"IFS0=\"INTERRUPT FLAG STATUS REGISTER 0\" 0x0084 (page 66)"));
  // Generate drops the unimplemented bits by itself, without the separate call that
  // BitNameFileLines makes.
  for (const u16& l : file) EXPECT_FALSE(ContainsUpperAZ(l, u"UNIMPLEMENTED"));
}

}  // namespace
}  // namespace vxt
