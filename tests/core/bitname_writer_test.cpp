// The BitName file from the tables: the order of the registers, the shape of each register's block (its own
// description, its generic family or a default description, then its bits), the filter of "UNIMPLEMENTED"
// lines, the bytes of the file, and what the assembly records of where descriptions came from.
#include "core/bitname_writer.h"

#include "core/generation.h"

#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vxt {
namespace {

using test::ByName;
using test::CrLf;
using test::ScratchDir;
using test::WriteFile;

// Holds pointers only, so the texts must outlive the spec. String literals do; texts built at run
// time need an owner that does not move them.
struct BitSpec {
  const char16_t* name;
  const char16_t* num;
  const char16_t* desc;
};

// The helpers fill the tables that a scan of the datasheet and the include file would fill, and
// Assemble turns them into lines. GoogleTest builds a new fixture for each test, so every test
// starts with empty tables.
class WriterTest : public ::testing::Test {
 public:
  /// A register of the include file: in the register table and in the file's register list.
  void Register(const char16_t* name, const char16_t* address) {
    // Both entries are needed: the list decides which registers get a block and with which
    // address, the table supplies their descriptions.
    registers.Append(name, address);
    included.push_back({name, address});
  }
  /// A register in the file's register list only, which the register table does not hold.
  void ListedOnly(const char16_t* name, const char16_t* address) { included.push_back({name, address}); }

  void Standard(const std::vector<std::string>& lines) {
    // Defaults are loaded through a real file, so its lines count to the last blank. The rest of a
    // register's name is appended to the description of its prefix: "TMR=Timer register " makes
    // "Timer register 2" for TMR2.
    WriteFile(dir / "StandardSFR16.txt", CrLf(lines));
    defaults.Load(dir / "StandardSFR16.txt", Codepage::SystemDefault());
  }

  /// Description and page of a register of the include file, as its heading gives them.
  void Describe(const char16_t* name, const char16_t* desc, const char16_t* page) {
    const auto row = registers.Find(name);
    // ASSERT leaves only this helper, not the test that called it. The failure is recorded, but
    // the test's later lines still run.
    ASSERT_TRUE(row) << ToUtf8(name);
    registers.Describe(*row, desc, page);
  }

  /// A row that the scan appends for a generic name.
  void Generic(const char16_t* name, const char16_t* desc, const char16_t* page) {
    registers.AppendGeneric(name, desc, page);
  }

  /// A group of bit rows as the scan leaves it: the bits, then the open row.
  void Group(const char16_t* reg, const std::vector<BitSpec>& specs) {
    const auto row = bits.OpenGroup(reg);
    ASSERT_TRUE(row);
    // Starts at the group's own row, so the open rows of groups opened earlier are not taken. A
    // spec without a name leaves its row open, and a spec after it would go into that same row.
    for (const BitSpec& b : specs) bits.Store(reg, b.name, b.num, b.desc, *row);
  }

  std::vector<u16> Assemble() {
    // The list must pass through BitNameFileOrder first, since the blocks come out in the order it
    // gives. Each call fills coverage anew.
    return AssembleBitNameLines(BitNameFileOrder(included), registers, bits, defaults, coverage);
  }

  // The two-step way to the final lines. AssembleFilteredBitNameLines does it in one step, and a
  // test below holds the two equal.
  std::vector<u16> AssembleAndFilter() {
    std::vector<u16> lines = Assemble();
    RemoveUnimplementedLines(lines);
    return lines;
  }

  // Takes the blocks by value and puts the two header lines in front, so expected lists hold only
  // what follows the header.
  static std::vector<u16> File(std::vector<u16> blocks) {
    blocks.insert(blocks.begin(), {u"** BITNAMES **", u""});
    return blocks;
  }

  ScratchDir dir;
  RegisterTable registers;
  BitTable bits;
  std::vector<IncludeRegister> included;
  DefaultDescriptions defaults;
  // Output of an assembly: the source of each register's description and the number of bit lines.
  Coverage coverage;
};

// ---------------------------------------------------------- a small device, line by line

TEST_F(WriterTest, SmallDeviceByteForByte) {
  Register(u"CTL", u"0200");
  Register(u"PIN1", u"0210");
  Register(u"TMR2", u"0220");
  Register(u"WAIT", u"0230");
  Standard({"TMR=Timer register "});
  Describe(u"CTL", u"Control register", u"42");
  Generic(u"PINx", u"Pin register", u"44");
  // Numbers are stored with two digits but written without the leading zero, so "04" becomes
  // "MD=CTL.4". RSV is there for the filter to remove.
  Group(u"CTL", {{u"EN", u"00", u"Enable bit"}, {u"MD", u"04", u"Mode bit"}, {u"RSV", u"07", u"Unimplemented bit"}});
  Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}, {u"DIR", u"01", u"Direction bit"}});

  std::vector<u16> lines = Assemble();
  // PIN1 has no description of its own and takes PINx's, without the family's page 44. WAIT has no
  // description, family, default or bits, so it leaves not even an empty line.
  EXPECT_EQ(lines, File({u"CTL=\"Control register\" 0x0200 (page 42)", u"EN=CTL.0,\"Enable bit\"",
                         u"MD=CTL.4,\"Mode bit\"", u"RSV=CTL.7,\"Unimplemented bit\"", u"",
                         u"PIN1=\"Pin register\" 0x0210", u"LAT=PIN1.0,\"Latch bit\"", u"DIR=PIN1.1,\"Direction bit\"",
                         u"", u"TMR2=\"Timer register 2\" 0x0220", u""}));
  // Takes out the RSV line alone. The empty line that closes CTL's block stays, so the blocks
  // remain apart.
  RemoveUnimplementedLines(lines);
  EXPECT_EQ(BitNameFileBytes(lines, Codepage::SystemDefault()),
            CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200 (page 42)", "EN=CTL.0,\"Enable bit\"",
                  "MD=CTL.4,\"Mode bit\"", "", "PIN1=\"Pin register\" 0x0210", "LAT=PIN1.0,\"Latch bit\"",
                  "DIR=PIN1.1,\"Direction bit\"", "", "TMR2=\"Timer register 2\" 0x0220", ""}));

  // WAIT wrote nothing and is recorded all the same, with source None.
  ASSERT_EQ(coverage.registers.size(), 4u);
  EXPECT_EQ(coverage.registers[0].name, u"CTL");
  EXPECT_EQ(coverage.registers[0].source, DescriptionSource::Datasheet);
  EXPECT_EQ(coverage.registers[1].source, DescriptionSource::Generic);
  EXPECT_EQ(coverage.registers[2].source, DescriptionSource::Default);
  EXPECT_EQ(coverage.registers[3].name, u"WAIT");
  EXPECT_EQ(coverage.registers[3].source, DescriptionSource::None);
  // EN, MD, LAT and DIR. Coverage was filled by Assemble, before the filter ran, so it is the
  // assembly that already leaves RSV out of the count.
  EXPECT_EQ(coverage.bitLines, 4) << "the line the filter removes is not counted";
}

// ------------------------------------------------------ shapes of a register block

class BlockShapeTest;

struct ShapeCase {
  const char* name;
  // Gets the fixture itself, so a case can call Describe, Generic and Group on it. The class is
  // declared ahead because this type names it while the class in turn needs this type as its
  // parameter.
  std::function<void(BlockShapeTest&)> setup;
  std::vector<u16> lines;  // after the two header lines, unfiltered
};

// Uses WithParamInterface because WriterTest already derives from ::testing::Test; TestWithParam
// would bring in that base a second time.
class BlockShapeTest : public WriterTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BlockShapeTest, Lines) {
  Register(u"CTL", u"0200");
  Register(u"PIN1", u"0210");
  Register(u"TMR2", u"0220");
  Register(u"WAIT", u"0230");
  // CTL, PIN and GHOST have defaults so that cases can show when one is passed over. "WAI=Wait "
  // matches WAIT by its first three letters and leaves the T, hence "Wait T" in the expected
  // lines.
  Standard({"TMR=Timer register ", "PIN=Default pin ", "CTL=Default control", "GHOST=Ghost register", "WAI=Wait "});
  // In every case TMR2 and WAIT take default descriptions.
  GetParam().setup(*this);
  EXPECT_EQ(Assemble(), File(GetParam().lines));
}

using W = BlockShapeTest;

// Of two lines of one bit that differ only in their descriptions' punctuation, the one earlier in the user
// locale's order stays: ICU orders "," before ")", the Windows collation ")" before ",".
#ifdef _WIN32
const char16_t* const kFirstOfTwoLevelBits = u"IPL0=CTL.5,\"Level bit(2)\"";
#else
const char16_t* const kFirstOfTwoLevelBits = u"IPL0=CTL.5,\"Level bit(2,3)\"";
#endif

// Each case lists the whole file after the header, so the blocks of registers it does not touch
// are checked as well. A block ends with an empty line, and a register that writes nothing has
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockShapeTest,
    ::testing::Values(
        ShapeCase{"description and page",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"42");
                    t.Group(u"CTL", {{u"EN", u"00", u"Enable bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200 (page 42)", u"EN=CTL.0,\"Enable bit\"", u"",
                   u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"description without page or bits",
                  [](W& t) { t.Describe(u"CTL", u"Control register", u""); },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Default pin 1\" 0x0210", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"page without description: own bits only, no default",
                  [](W& t) {
                    // A page alone marks CTL as described by the datasheet. That is enough to hold
                    // back "Default control", but without a description there is no register line.
                    t.Describe(u"CTL", u"", u"42");
                    t.Group(u"CTL", {{u"EN", u"00", u"Enable bit"}});
                  },
                  {u"EN=CTL.0,\"Enable bit\"", u"", u"PIN1=\"Default pin 1\" 0x0210", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"page without description or bits: nothing, no generic family",
                  [](W& t) {
                    t.Describe(u"CTL", u"", u"42");
                    // PIN1's page alone keeps it from falling back to the PINx family, even though
                    // that has both a description and a bit.
                    t.Describe(u"PIN1", u"", u"43");
                    t.Generic(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}});
                  },
                  {u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic family before the default",
                  [](W& t) {
                    // PIN1 could also take "Default pin 1"; the family comes first. Its bits are
                    // written under PIN1's name, not PINx's.
                    t.Generic(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}, {u"DIR", u"01", u"Direction bit"}});
                  },
                  {u"CTL=\"Default control\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210",
                   u"LAT=PIN1.0,\"Latch bit\"", u"DIR=PIN1.1,\"Direction bit\"", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic bits first, then own bits, a bit of the same name and number once",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    t.Generic(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}, {u"DIR", u"01", u"Direction bit"}});
                    // PIN1's own LAT at bit 0 repeats the family's, so of these two rows only ODC
                    // adds a line.
                    t.Group(u"PIN1", {{u"ODC", u"02", u"Open drain bit"}, {u"LAT", u"00", u"Latch bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210",
                   u"LAT=PIN1.0,\"Latch bit\"", u"DIR=PIN1.1,\"Direction bit\"",
                   u"ODC=PIN1.2,\"Open drain bit\"", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"a register described twice: a bit of the same name and number once, the others all",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"42");
                    // A bit is dropped only if both its name and its number were there before. The
                    // two IPL0 at 5 become one, while IPL0 at 6 and IPL1 at 5 stay. Sorting by
                    // number first puts IPL1 at 5 ahead of IPL0 at 6.
                    t.Group(u"CTL", {{u"IPL0", u"05", u"Level bit(2)"}, {u"EN", u"00", u"Enable bit"},
                                     {u"IPL0", u"05", u"Level bit(2,3)"}, {u"IPL0", u"06", u"Level bit"},
                                     {u"IPL1", u"05", u"Other bit"}});
                  },
                  // the lines of a block are sorted: of two IPL0 at bit 5 the earlier in that order stays
                  {u"CTL=\"Control register\" 0x0200 (page 42)", u"EN=CTL.0,\"Enable bit\"",
                   kFirstOfTwoLevelBits, u"IPL1=CTL.5,\"Other bit\"", u"IPL0=CTL.6,\"Level bit\"", u"",
                   u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic family not in the register table: bits only, still no default",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    // PINX has bit rows but no row in the register table, so there is no
                    // description to write. Finding the group is still enough to rule out "Default
                    // pin 1".
                    t.Group(u"PINX", {{u"LAT", u"00", u"Latch bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"LAT=PIN1.0,\"Latch bit\"", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic family of only its open row and not in the register table: nothing, no default",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    // An empty spec list leaves just the open row. The group is found but gives no
                    // line, and PIN1 vanishes from the file because the default is ruled out as
                    // before.
                    t.Group(u"PINX", {});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic description empty",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    // A family found in the register table gives a register line even with an
                    // empty description, unlike a register whose own description is empty.
                    t.Generic(u"PINx", u"", u"44");
                    t.Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"\" 0x0210", u"LAT=PIN1.0,\"Latch bit\"", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic group of only its open row",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    t.Generic(u"PINx", u"Pin register", u"44");
                    // The open row has neither name nor number and gives no bit line, so the empty
                    // line follows the register line directly.
                    t.Group(u"PINx", {});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic bit 05 under the register's own name, without page",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    t.Generic(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {{u"PE", u"05", u"Pin enable bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210",
                   u"PE=PIN1.5,\"Pin enable bit\"", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic row with number but no name",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    t.Generic(u"PINx", u"Pin register", u"44");
                    // In a family a row with a number but no name is written, with nothing before
                    // the "=". A register's own nameless row is skipped, as a later case shows.
                    t.Group(u"PINx", {{u"", u"03", u"Reserved"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210", u"=PIN1.3,\"Reserved\"",
                   u"", u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"default description with own bits",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    // A default line is followed by an empty line of its own, so the bits stand
                    // apart from it and the block has two empty lines. A description from the
                    // datasheet or a family has its bits right below it.
                    t.Group(u"TMR2", {{u"ON", u"15", u"Timer on bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Default pin 1\" 0x0210", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"ON=TMR2.15,\"Timer on bit\"", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"register not in the register table: own bits only, no default",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    // The defaults do hold "Ghost register", but a register outside the register
                    // table may not take it. Its own bits are still found by name.
                    t.ListedOnly(u"GHOST", u"0300");
                    t.Group(u"GHOST", {{u"G", u"00", u"Ghost bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"G=GHOST.0,\"Ghost bit\"", u"",
                   u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"register not in the register table without bits: nothing",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    t.ListedOnly(u"GHOST", u"0300");
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Default pin 1\" 0x0210", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"own bit with empty number, own bit with empty name skipped",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    // Without a number the line ends its register part at the dot, "N=CTL.,". The
                    // nameless row comes last because a spec after it would take its row.
                    t.Group(u"CTL", {{u"N", u"", u"No number"}, {u"", u"03", u"Nameless"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"N=CTL.,\"No number\"", u"", u"PIN1=\"Default pin 1\" 0x0210",
                   u"", u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"bits ordered by number then name, equal but for case once",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    // The two-digit form makes 03 sort before 10. At bit 3, X comes before Y
                    // although it was stored later, and of EN and en at bit 0 the line of EN
                    // stays, with its own description.
                    t.Group(u"CTL", {{u"C", u"15", u"c"},
                                     {u"EN", u"00", u"Enable"},
                                     {u"B", u"10", u"b"},
                                     {u"en", u"00", u"enable"},
                                     {u"Y", u"03", u"y"},
                                     {u"X", u"03", u"x"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"EN=CTL.0,\"Enable\"", u"X=CTL.3,\"x\"", u"Y=CTL.3,\"y\"",
                   u"B=CTL.10,\"b\"", u"C=CTL.15,\"c\"", u"", u"PIN1=\"Default pin 1\" 0x0210", u"",
                   u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"thorn in a description cuts it",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    // U+00FE is also the character that joins a bit's fields for sorting.
                    // Splitting the entry again ends the description at "Enable", and "bit" falls
                    // behind the last field and is lost.
                    t.Group(u"CTL", {{u"EN", u"00", u"Enable\u00FEbit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"EN=CTL.0,\"Enable\"", u"", u"PIN1=\"Default pin 1\" 0x0210",
                   u"", u"TMR2=\"Timer register 2\" 0x0220", u"", u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"descriptions beyond Latin-1 written whole, one sharing the low byte of thorn",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    // U+01FE ends in the byte FE, so a comparison of low bytes alone would cut
                    // "Mode" short. U+00FF separates registers, not bits, and so passes through a
                    // bit's description unharmed.
                    t.Group(u"CTL", {{u"EN", u"00", u"Enable when T \u2265 5 \u00B5s, ever more and more"},
                                     {u"MD", u"01", u"Mode \u01FE bit"},
                                     {u"ON", u"02", u"Caf\u00E9 \u00FF on"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"EN=CTL.0,\"Enable when T \u2265 5 \u00B5s, ever more and more\"",
                   u"MD=CTL.1,\"Mode \u01FE bit\"", u"ON=CTL.2,\"Caf\u00E9 \u00FF on\"", u"",
                   u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"thorn in a description beyond Latin-1 cuts it",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    t.Group(u"CTL", {{u"EN", u"00", u"T \u2265 5\u00FEbit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"EN=CTL.0,\"T \u2265 5\"", u"",
                   u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"nothing escaped",
                  [](W& t) {
                    // Quotes, commas and equal signs go into the line as they are, even where the
                    // format uses them itself.
                    t.Describe(u"CTL", u"Say \"hi\", a=b", u"7");
                    t.Group(u"CTL", {{u"EN", u"00", u"x=\"y\",z"}});
                  },
                  {u"CTL=\"Say \"hi\", a=b\" 0x0200 (page 7)", u"EN=CTL.0,\"x=\"y\",z\"", u"",
                   u"PIN1=\"Default pin 1\" 0x0210", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"WAIT=\"Wait T\" 0x0230", u""}},
        ShapeCase{"generic walk ends at the first row of another register",
                  [](W& t) {
                    t.Describe(u"CTL", u"Control register", u"");
                    t.Generic(u"PINx", u"Pin register", u"44");
                    t.Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}});
                    t.Group(u"TMR2", {{u"ON", u"15", u"Timer on bit"}});
                    // Opens a second PINx group in row 4, behind TMR2's two rows. The walk for
                    // PIN1 reads rows 0 and 1 and stops at TMR2, so DIR does not appear.
                    t.Group(u"PINx", {{u"DIR", u"01", u"Direction bit"}});
                  },
                  {u"CTL=\"Control register\" 0x0200", u"", u"PIN1=\"Pin register\" 0x0210",
                   u"LAT=PIN1.0,\"Latch bit\"", u"", u"TMR2=\"Timer register 2\" 0x0220", u"",
                   u"ON=TMR2.15,\"Timer on bit\"", u"", u"WAIT=\"Wait T\" 0x0230", u""}}),
    ByName());

TEST_F(WriterTest, RegisterWithoutAnyFallbackGivesOnlyItsBits) {
  Register(u"WAIT", u"0230");
  Register(u"IDLE", u"0232");
  Standard({"TMR=Timer register "});
  Group(u"WAIT", {{u"W", u"00", u"Wait bit"}});
  // WAIT gives its bit and the empty line. IDLE, with no bits either, adds nothing at all.
  EXPECT_EQ(Assemble(), File({u"W=WAIT.0,\"Wait bit\"", u""}));
  EXPECT_EQ(coverage.bitLines, 1);
}

TEST_F(WriterTest, DefaultWithoutBitsGivesOneEmptyLine) {
  Register(u"TMR2", u"0220");
  Register(u"TMR3", u"0222");
  Standard({"TMR=Timer register "});
  // A default's empty line and the one that would close its bits do not add up when there are no
  // bits: one stands after each register.
  EXPECT_EQ(Assemble(), File({u"TMR2=\"Timer register 2\" 0x0220", u"", u"TMR3=\"Timer register 3\" 0x0222", u""}));
}

TEST_F(WriterTest, GenericFamilyFoundByLetterYAndLowerCase) {
  Register(u"U1MODE", u"0220");
  Register(u"U2MODE", u"0230");
  // The letter standing for the digit may be "y" as well as "x", in lower case. One family serves
  // both registers, and each bit line carries the name of the register it was written for.
  Generic(u"UyMODE", u"UART mode register", u"44");
  Group(u"UyMODE", {{u"UARTEN", u"15", u"UART enable bit"}});
  EXPECT_EQ(Assemble(), File({u"U1MODE=\"UART mode register\" 0x0220", u"UARTEN=U1MODE.15,\"UART enable bit\"", u"",
                              u"U2MODE=\"UART mode register\" 0x0230", u"UARTEN=U2MODE.15,\"UART enable bit\"", u""}));
}

TEST_F(WriterTest, GenericFamilyWithoutDescriptionIsNoGenericSource) {
  Register(u"U1MODE", u"0220");
  Generic(u"UxMODE", u"", u"44");
  Group(u"UxMODE", {{u"UARTEN", u"15", u"UART enable bit"}});
  Assemble();
  ASSERT_EQ(coverage.registers.size(), 1u);
  // The family supplies the bits, but an empty description does not count as one having been
  // found, so the source stays None.
  EXPECT_EQ(coverage.registers[0].source, DescriptionSource::None);
}

TEST_F(WriterTest, EmptyRegisterListGivesTheHeaderOnly) {
  const std::vector<u16> lines = AssembleAndFilter();
  EXPECT_EQ(lines, (std::vector<u16>{u"** BITNAMES **", u""}));
  EXPECT_EQ(BitNameFileBytes(lines, Codepage::SystemDefault()), "** BITNAMES **\r\n\r\n");
  EXPECT_TRUE(coverage.registers.empty());
}

TEST_F(WriterTest, EachAssemblyStartsAfresh) {
  Register(u"CTL", u"0200");
  Describe(u"CTL", u"Control register", u"");
  Group(u"CTL", {{u"EN", u"00", u"Enable bit"}});
  const std::vector<u16> first = Assemble();
  // Run again with the same coverage object, which must be refilled and not added to; otherwise
  // the two checks at the end would see 2 where they expect 1.
  EXPECT_EQ(Assemble(), first);
  EXPECT_EQ(first, File({u"CTL=\"Control register\" 0x0200", u"EN=CTL.0,\"Enable bit\"", u""}));
  EXPECT_EQ(coverage.registers.size(), 1u);
  EXPECT_EQ(coverage.bitLines, 1);
}

TEST_F(WriterTest, AddressIsTheIncludeFilesAndPageIsWrittenUnchanged) {
  Register(u"CTL", u"02ab");
  Register(u"SR", u"42");
  Describe(u"CTL", u"Control register", u"-1");
  Describe(u"SR", u"Status", u"007");
  // Address and page are handled as text: "02ab" keeps its lower case, "42" is not padded to four
  // digits, and "007" keeps its zeros.
  EXPECT_EQ(Assemble(),
            File({u"CTL=\"Control register\" 0x02ab (page -1)", u"", u"SR=\"Status\" 0x42 (page 007)", u""}));
}

// The sorted lists join the fields of an entry with a separator ("ÿ" for registers, "þ" for bits) and split
// it again at every separator: a field that holds its separator ends there, and the fields behind it move up.
TEST_F(WriterTest, BitNameHoldingTheBitSeparatorEndsThereAndTheFieldsBehindMoveUp) {
  Register(u"CTL", u"0200");
  Describe(u"CTL", u"Control register", u"");
  Group(u"CTL", {{u"A\u00FEB", u"03", u"Some bit"}});
  // The entry holds register, number, name and description. With the extra separator it splits
  // into CTL, 03, A, B and "Some bit", so B is read as the description and the real one is lost.
  EXPECT_EQ(Assemble(), File({u"CTL=\"Control register\" 0x0200", u"A=CTL.3,\"B\"", u""}));
}

TEST_F(WriterTest, RegisterNameHoldingTheBitSeparatorMovesTheBitFieldsUp) {
  Register(u"C\u00FEL", u"0200");
  Describe(u"C\u00FEL", u"Control register", u"");
  Group(u"C\u00FEL", {{u"EN", u"03", u"Enable bit"}});
  // Split, the entry reads C, L, 03, EN, "Enable bit": L becomes the number, 03 the name and EN
  // the description. The register name in the lines is the block's own and stays whole.
  EXPECT_EQ(Assemble(), File({u"C\u00FEL=\"Control register\" 0x0200", u"03=C\u00FEL.L,\"EN\"", u""}));
}

TEST_F(WriterTest, RegisterNameHoldingTheRegisterSeparatorEndsThereAndTheAddressMovesUp) {
  Register(u"A", u"0100");
  Register(u"A\u00FFB", u"0200");
  Describe(u"A", u"Register A", u"");
  // The entry splits into A, B and 0200, so B is taken for the address. The name left over is A,
  // which is why the second block shows the description given to register A.
  EXPECT_EQ(Assemble(), File({u"A=\"Register A\" 0x0100", u"", u"A=\"Register A\" 0xB", u""}));
}

// ------------------------------------------------------------- order of registers

TEST_F(WriterTest, RegistersInTheOrderOfTheSortedList) {
  for (const auto& [name, address] : std::vector<std::pair<const char16_t*, const char16_t*>>{
           {u"CTLZ", u"0220"}, {u"CTL1", u"0200"}, {u"CTL", u"0230"}, {u"CTL1S", u"0204"}, {u"CTL10", u"0210"},
           {u"CTLA", u"0240"}, {u"abc", u"0300"}, {u"ABD", u"0304"}, {u"ABB", u"0302"}}) {
    Register(name, address);
    Describe(name, u"d", u"");
  }
  // The separator after the name takes part in the sorting, and "ÿ" sorts as a kind of y. So CTL1S
  // comes before CTL1, because S is before y, and CTL falls between CTLA and CTLZ. Letter case
  // does not count: abc stands between ABB and ABD.
  EXPECT_EQ(Assemble(), File({u"ABB=\"d\" 0x0302", u"", u"abc=\"d\" 0x0300", u"", u"ABD=\"d\" 0x0304", u"",
                              u"CTL10=\"d\" 0x0210", u"", u"CTL1S=\"d\" 0x0204", u"", u"CTL1=\"d\" 0x0200", u"",
                              u"CTLA=\"d\" 0x0240", u"", u"CTL=\"d\" 0x0230", u"", u"CTLZ=\"d\" 0x0220", u""}));
  ASSERT_EQ(coverage.registers.size(), 9u);
  EXPECT_EQ(coverage.registers[0].name, u"ABB") << "one per register of the file, in the order of the file written";
}

TEST_F(WriterTest, SameNameWithTwoAddressesGivesTwoBlocks) {
  Register(u"TMR1", u"0100");
  Register(u"TMR1", u"0102");
  Describe(u"TMR1", u"Timer 1", u"9");
  Group(u"TMR1", {{u"ON", u"15", u"On bit"}});
  // Description, page and bits are looked up by name, so both blocks show the same ones and differ
  // only in the address.
  EXPECT_EQ(Assemble(), File({u"TMR1=\"Timer 1\" 0x0100 (page 9)", u"ON=TMR1.15,\"On bit\"", u"",
                              u"TMR1=\"Timer 1\" 0x0102 (page 9)", u"ON=TMR1.15,\"On bit\"", u""}));
}

TEST(BitNameFileOrderTest, SortedByNameAndAddressWithEqualRegistersOnce) {
  const std::vector<IncludeRegister> order = BitNameFileOrder(
      {{u"TMR1", u"0100"}, {u"tmr1", u"0100"}, {u"TMR1", u"0102"}, {u"CTL1", u"0200"}, {u"CTL1S", u"0204"}});
  // Five entries give four: tmr1 at 0100 equals TMR1 but for case, while TMR1 at 0102 differs in
  // its address and stays.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0].name, u"CTL1S");
  EXPECT_EQ(order[1].name, u"CTL1");
  EXPECT_EQ(order[2].name, u"TMR1") << "of registers equal but for case the first";
  EXPECT_EQ(order[2].address, u"0100");
  EXPECT_EQ(order[3].address, u"0102");
}

// --------------------------------------------------------------- the filter

TEST(RemoveUnimplementedLinesTest, RemovesLinesMentioningUnimplementedInAnyCase) {
  std::vector<u16> lines{u"** BITNAMES **", u"", u"A=\"Unimplemented register\" 0x0100", u"B=A.0,\"unIMPLEMENTED\"",
                         u"", u"C=A.1,\"implemented\"", u"", u"UNIMPLEMENTED=A.2,\"x\""};
  RemoveUnimplementedLines(lines);
  // Three lines go, whether the word stands in a description or a name. The empty lines around
  // them stay, so two now meet, and "implemented" alone is no match.
  EXPECT_EQ(lines, (std::vector<u16>{u"** BITNAMES **", u"", u"", u"C=A.1,\"implemented\"", u""}));
}

TEST(RemoveUnimplementedLinesTest, UpperCasesOnlyLettersAToZ) {
  std::vector<u16> lines{u"A=R.0,\"un\u0131mplemented\"", u"B=R.1,\"UNIMPLEMENTED\u00E9\"",
                         u"C=R.2,\"\uFF35NIMPLEMENTED\""};
  RemoveUnimplementedLines(lines);
  EXPECT_EQ(lines, (std::vector<u16>{u"A=R.0,\"un\u0131mplemented\"", u"C=R.2,\"\uFF35NIMPLEMENTED\""}));
}

TEST_F(WriterTest, FilteredAssemblyIsTheAssemblyLessTheRemovedLines) {
  // "UNIMPLEMENTED" in each field of a register line and of a bit line, from the datasheet, a generic family
  // and a default description; a block whose lines the filter all removes keeps its empty line.
  Register(u"CTL", u"0200");
  // The register's name is part of its register line and of its bit line, so both are removed and
  // only the block's empty line remains.
  Register(u"UNIMPLEMENTED1", u"0210");
  Register(u"PIN1", u"0220");
  Register(u"RSV0", u"0230");
  Register(u"SR", u"0240");
  // RSV0 gets "Unimplemented area0" from this, a line that comes from a default and is removed.
  Standard({"RSV=Unimplemented area"});
  Describe(u"CTL", u"Control register", u"7");
  Describe(u"UNIMPLEMENTED1", u"Spare", u"");
  // Puts the word in the page, the last field of the register line. SR's line goes and its bit OV
  // stays.
  Describe(u"SR", u"Status", u"UNIMPLEMENTED");
  Generic(u"PINx", u"Pin register, unimplemented on some parts", u"9");
  Group(u"CTL", {{u"EN", u"00", u"Enable bit"}, {u"unimplemented", u"01", u"Read as 0"},
                 {u"RSV", u"02", u"Unimplemented: read as 0"}, {u"MD", u"03", u"Mode bit"}});
  Group(u"UNIMPLEMENTED1", {{u"X", u"00", u"Spare bit"}});
  Group(u"PINx", {{u"LAT", u"00", u"Latch bit"}, {u"OLD", u"01", u"Unimplemented"}});
  Group(u"SR", {{u"OV", u"00", u"Overflow"}});

  std::vector<u16> all = Assemble();
  // Copied before coverage is cleared and filled by the one-step assembly, so that the two can be
  // compared below.
  const Coverage ofAll = coverage;
  RemoveUnimplementedLines(all);
  coverage = {};
  const std::vector<u16> filtered =
      AssembleFilteredBitNameLines(BitNameFileOrder(included), registers, bits, defaults, coverage);
  EXPECT_EQ(filtered, all);
  // After PIN1's LAT come two empty lines, its own and RSV0's. The two at the end are SR's and
  // UNIMPLEMENTED1's.
  EXPECT_EQ(filtered, File({u"CTL=\"Control register\" 0x0200 (page 7)", u"EN=CTL.0,\"Enable bit\"",
                            u"MD=CTL.3,\"Mode bit\"", u"", u"LAT=PIN1.0,\"Latch bit\"", u"", u"",
                            u"OV=SR.0,\"Overflow\"", u"", u""}));
  // Both ways count EN, MD, LAT and OV, so 4, since a line with the word is not counted in either.
  EXPECT_EQ(coverage.bitLines, ofAll.bitLines);
  ASSERT_EQ(coverage.registers.size(), ofAll.registers.size());
  for (size_t i = 0; i < coverage.registers.size(); ++i) {
    EXPECT_EQ(coverage.registers[i].name, ofAll.registers[i].name);
    EXPECT_EQ(coverage.registers[i].source, ofAll.registers[i].source);
  }
}

TEST_F(WriterTest, RemovedRegisterLineLeavesItsBitsAndEmptyLine) {
  Register(u"CTL", u"0200");
  Register(u"SR", u"0042");
  Describe(u"CTL", u"Unimplemented register", u"42");
  Group(u"CTL", {{u"EN", u"00", u"Enable bit"}});
  Describe(u"SR", u"Status", u"");
  // Lines are judged one by one: CTL's register line goes, and its bit is left standing without
  // it.
  EXPECT_EQ(AssembleAndFilter(), File({u"EN=CTL.0,\"Enable bit\"", u"", u"SR=\"Status\" 0x0042", u""}));
}

// ------------------------------------------------------------------ the bytes

TEST_F(WriterTest, BytesAreInTheCodePageWithCrLfAndNoByteOrderMark) {
  Register(u"CTL", u"0200");
  Describe(u"CTL", u"Contr\u00F4le \u20AC \u00FF", u"");
  Group(u"CTL", {{u"EN", u"00", u"\u4E2D"}});
  // The euro sign becomes 80 and "ô" F4, one byte each. The code page has nothing for U+4E2D and
  // writes "?". The description keeps its U+00FF, which separates only the fields in the sorted
  // register list.
  EXPECT_EQ(BitNameFileBytes(AssembleAndFilter(), Codepage::SystemDefault()),
            std::string("** BITNAMES **\r\n\r\nCTL=\"Contr\xF4le \x80 \xFF\" 0x0200\r\nEN=CTL.0,\"?\"\r\n\r\n"));
  EXPECT_EQ(BitNameFileBytes({u"\u0410=x"}, Codepage::Named("windows-1251")), "\xC0=x\r\n");
  // Each line brings its own CR LF, so without lines there are no bytes at all.
  EXPECT_EQ(BitNameFileBytes({}, Codepage::SystemDefault()), "");
}

TEST(BitNameFileBytesTest, ACharacterTheCodePageLacksIsAQuestionMarkWhereverItStands) {
  // In the middle of a line, at its ends, inside and after a run of sixteen ASCII characters, beside characters the
  // code page has, and a pair of surrogates: the bytes are those of the whole file encoded at once.
  const std::vector<u16> lines{u"A=R.0,\"x\u4E2Dy\"",
                               u"\u4E2DB=R.1,\"0123456789abcdef\u4E2D0123456789abcdef\u00E9\u4E2D\u20AC\"",
                               u"0123456789abcdef\u4E2D",
                               u"C=R.2,\"\U0001F600\"",
                               u""};
  // The same lines in two code pages: windows-1251 has no "é" and writes "?" for it, but has the
  // euro sign, at 88 instead of 80. The surrogate pair is one character and gives one "?".
  const struct {
    const char* codepage;
    std::string bytes;
  } cases[] = {
      {"windows-1252", "A=R.0,\"x?y\"\r\n?B=R.1,\"0123456789abcdef?0123456789abcdef\xE9?\x80\"\r\n"
                       "0123456789abcdef?\r\nC=R.2,\"?\"\r\n\r\n"},
      {"windows-1251", "A=R.0,\"x?y\"\r\n?B=R.1,\"0123456789abcdef?0123456789abcdef??\x88\"\r\n"
                       "0123456789abcdef?\r\nC=R.2,\"?\"\r\n\r\n"},
  };
  for (const auto& c : cases) {
    const Codepage codepage = Codepage::Named(c.codepage);
    u16 whole;
    // The reference text: every line with its CR LF, the last one included, encoded in one call.
    // The writer's bytes must not differ from it, however it divides the work.
    for (const u16& line : lines) (whole += line) += u"\r\n";
#ifndef _WIN32
    // The bytes of ICU's converters; Windows' write a replacement of their own for a pair of surrogates.
    EXPECT_EQ(BitNameFileBytes(lines, codepage), c.bytes) << c.codepage;
#endif
    EXPECT_EQ(BitNameFileBytes(lines, codepage), codepage.Encode(whole)) << c.codepage;
  }
  // A code page of more than one byte a character, and (ICU's alone) one whose converter writes a byte-order mark
  // and one that keeps a state: the file is encoded whole, as one block.
  std::vector<const char*> names{"UTF-8", "Shift_JIS"};
#ifndef _WIN32
  // Encoded in pieces, UTF-16 could get a byte-order mark at each piece, and ISO-2022-JP would
  // begin each in its first state instead of the one the text before left.
  names.insert(names.end(), {"UTF-16", "ISO-2022-JP"});
#endif
  for (const char* name : names) {
    const Codepage codepage = Codepage::Named(name);
    u16 whole;
    for (const u16& line : lines) (whole += line) += u"\r\n";
    EXPECT_EQ(BitNameFileBytes(lines, codepage), codepage.Encode(whole)) << name;
  }
}

/// A large file of lines of many lengths (one longer than any block the bytes are made in), with its bytes.
struct LargeFile {
  std::vector<u16> lines;
  std::string bytes;
};

LargeFile MakeLargeFile() {
  LargeFile f;
  for (int i = 0; i < 3000; ++i) {
    // 37 and 300 have no common factor, so 300 lines in a row have every width from 0 to 299 once,
    // and the 3000 lines go through them ten times.
    const int width = (i * 37) % 300;
    f.lines.push_back(u"B" + FromUtf8(std::to_string(i)) + u"=CTL.0,\"" + u16(static_cast<size_t>(width), u'\u00E9') +
                      u"\"");
    // Built without the converter, so the check does not rest on the code it tests. It counts on
    // the default code page writing "é" as the single byte E9.
    f.bytes += "B" + std::to_string(i) + "=CTL.0,\"" + std::string(static_cast<size_t>(width), '\xE9') + "\"\r\n";
  }
  // 131072 characters, to go past the size of a block on its own.
  f.lines.push_back(u16(size_t{1} << 17, u'x'));
  f.bytes += std::string(size_t{1} << 17, 'x') + "\r\n";
  return f;
}

}  // namespace

// A large file is the same bytes whatever the length of its lines: every line whole, with its CR LF, in order,
// in memory and as saved.
TEST(BitNameFileBytesTest, ALargeFileIsEveryLineInOrder) {
  const LargeFile f = MakeLargeFile();
  EXPECT_EQ(BitNameFileBytes(f.lines, Codepage::SystemDefault()), f.bytes);
  ScratchDir dir;
  // A result that tests as false means the file was saved. The bytes are then read back and
  // compared with the same expected text.
  EXPECT_FALSE(SaveBitNameFile(f.lines, dir / "P24BIG.bnf", Codepage::SystemDefault()));
  EXPECT_EQ(test::ReadFile(dir / "P24BIG.bnf"), f.bytes);
}

// The bytes handed out in blocks are whole lines each, and the same again after a rewind.
TEST(BitNameFileBlocksTest, BlocksAreWholeLinesAndComeAgainAfterARewind) {
  const LargeFile f = MakeLargeFile();
  BitNameFileBlocks blocks(f.lines, Codepage::SystemDefault());
  // The second pass must give the same bytes from the start, which shows that Rewind resets the
  // position completely.
  for (int pass = 0; pass < 2; ++pass) {
    std::string joined;
    int count = 0;
    // An empty block marks the end. Each block is a view and is copied into the joined text before
    // the next one is asked for.
    for (std::string_view block = blocks.NextBlock(); !block.empty(); block = blocks.NextBlock(), ++count) {
      EXPECT_TRUE(block.ends_with("\r\n")) << "block " << count << " of pass " << pass;
      joined += block;
    }
    // With fewer blocks the test would say little about where the file is divided.
    EXPECT_GT(count, 2) << "pass " << pass;
    EXPECT_EQ(joined, f.bytes) << "pass " << pass;
    EXPECT_TRUE(blocks.NextBlock().empty()) << "the end stays the end";
    blocks.Rewind();
  }
}

// A block of many bit lines (a generated datasheet can give one register every bit row) still holds each bit
// name and number once, however far apart the repeats lie in its order.
TEST_F(WriterTest, ALongBlockHoldsEachBitOnce) {
  Register(u"CTL", u"0200");
  Describe(u"CTL", u"Control register", u"");
  // A deque does not move its elements when it grows at the end, so the pointers taken from c_str
  // stay good. A vector would move the strings when it reallocates.
  std::deque<u16> texts;  // the specs point into these
  std::vector<BitSpec> rows;
  for (int i = 0; i < 100; ++i) {
    const u16& name = texts.emplace_back(u"B" + FromUtf8(std::to_string(100 + i)));
    // Numbers run from 10 to 19, so ten different names share each number and sorting by number
    // brings them together.
    const u16& number = texts.emplace_back(FromUtf8(std::to_string(10 + i % 10)));
    rows.push_back({name.c_str(), number.c_str(), u"first"});
    // Same name and number as the row before and another description: only one of the two may be
    // written.
    rows.push_back({name.c_str(), number.c_str(), u"second"});
  }
  Group(u"CTL", rows);
  const std::vector<u16> lines = Assemble();
  // Two header lines, the register line, one line for each of the 100 bits and the closing empty
  // line: 104, though 200 rows were stored.
  EXPECT_EQ(lines.size(), 2u + 1u + 100u + 1u);
  for (int i = 0; i < 100; ++i) {
    const u16 start = u"B" + FromUtf8(std::to_string(100 + i)) + u"=CTL.";
    // The total alone would not notice one bit missing and another written twice. The "=CTL." in
    // the start makes sure the whole name is matched.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const u16& l) { return l.starts_with(start); }), 1)
        << "bit " << i;
  }
}

}  // namespace vxt
