/*
 * Checks the text and JSON forms of the coverage report against exact expected strings. Each test
 * fills a Coverage by hand, MakeReport joins it with the file names, and FormatReport or
 * FormatReportJson turns the result into a string, so no file is read or written. Two tests
 * compare a whole report and so pin the order of its sections. The others search for one section
 * or a few lines, so a change elsewhere in the report leaves them passing.
 */
#include "cli/report_format.h"

#include <gtest/gtest.h>

namespace vxt::cli {
namespace {

// Seven registers in name order: one for each of the three ways to be described and four with no
// description, so the counts add up as 1 + 1 + 1 + 4 = 7. Documents, bit check, notes and dropped
// rows stay at their defaults, which makes those sections print their empty form.
Coverage Sample() {
  Coverage r;
  r.registers = {{u"ADC1BUF0", DescriptionSource::None}, {u"CTL", DescriptionSource::Datasheet}, {u"IC1BUF", DescriptionSource::None},
                 {u"PIN1", DescriptionSource::Generic},  {u"TMR2", DescriptionSource::Default},  {u"TRISA", DescriptionSource::None},
                 {u"WREG10", DescriptionSource::None}};
  // The two line numbers have two and five digits, so the expected text shows them right-aligned
  // to the widest one: "   95" above "10240".
  r.unmatchedHeadings = {{95, u"RPOR9"}, {10240, u"ALMINSEC"}};
  r.bitLines = 1234;
  return r;
}

// The last value says whether the private description file is present. With false, the text report
// still shows the path and adds "(not present)"; an empty path prints "none" instead.
const ReportFiles kFiles{"out/P24X.bnf", "inc/P24X.PPI", "ds.txt", "/home/me/PrivateSFR16.txt", false};

// At width 40 the four undescribed names fit on one line. Each column takes the longest name,
// ADC1BUF0 with 8 characters, plus 2 blanks, so the line is 2 + 3 * 10 + 6 = 38 characters long.
// The width applies to such name lists only: the hint below them is longer than 40 and keeps its
// fixed line breaks. CTL is listed under document 1 although no documents are given, because its
// document index is left at 0.
TEST(ReportFormatTest, GivesHeadedAlignedSections) {
  EXPECT_EQ(FormatReport(MakeReport(Sample(), kFiles), 40),
            "Coverage report\n"
            "  BitName file:         out/P24X.bnf\n"
            "  Include file:         inc/P24X.PPI\n"
            "  Datasheet:            ds.txt\n"
            "  Private descriptions: /home/me/PrivateSFR16.txt (not present)\n"
            "\n"
            "Counts\n"
            "  Registers in the include file                         7\n"
            "    described by the datasheet under their own name     1\n"
            "    described through their generic family              1\n"
            "    described by a default description                  1\n"
            "    without a description                               4\n"
            "  Bit lines written                                  1234\n"
            "\n"
            "Registers described by the datasheet under their own name (1)\n"
            "  CTL\n"
            "\n"
            "Registers described through their generic family (1)\n"
            "  PIN1\n"
            "\n"
            "Registers described by a default description (1)\n"
            "  TMR2\n"
            "\n"
            "Registers without a description (4)\n"
            "  ADC1BUF0  IC1BUF    TRISA     WREG10\n"
            "  To describe them, add lines NAME=description (a NAME may be the beginning of several\n"
            "  register names) to the private description file.\n"
            "\n"
            "Datasheet headings that matched no register (2)\n"
            "  line    95  RPOR9\n"
            "  line 10240  ALMINSEC\n"
            "\n"
            "Documents (0)\n"
            "  none\n"
            "\n"
            "Registers described from a document (1)\n"
            "  CTL    document 1\n"
            "\n"
            "Bits of the include file\n"
            "  none: the include file lists no bits\n"
            "\n"
            "Notes on the datasheet (0)\n"
            "  none\n"
            "\n"
            "Full tables\n"
            "  none: no rows were dropped\n");
}

TEST(ReportFormatTest, ListsTheNotesOnTheDatasheet) {
  Coverage r = Sample();
  // The first note is long, yet it must come out on one line. The expected text runs on to the
  // next heading, so a third note or a missing blank line would fail.
  r.datasheetNotes = {"datasheet 'ds.txt' never names 24X: is it this device's datasheet?", "second note"};
  EXPECT_NE(FormatReport(MakeReport(r, kFiles)).find("Notes on the datasheet (2)\n"
                                         "  datasheet 'ds.txt' never names 24X: is it this device's datasheet?\n"
                                         "  second note\n"
                                         "\nFull tables\n"),
            std::string::npos);
}

// The same four names as in the full report, now at width 30. Three of them take 2 + 10 + 10 + 5 =
// 27 characters, and a fourth would bring the line to 38, so WREG10 moves to a line of its own.
TEST(ReportFormatTest, WrapsNamesToTheWidthAndListsFullTables) {
  Coverage r = Sample();
  // Only tables that dropped rows are listed. The bit table dropped none, and the expected text
  // has the two lines directly under the heading and next to each other.
  r.registerRowsDropped = 3;
  r.defaultRowsDropped = 12;
  std::string text = FormatReport(MakeReport(r, kFiles), 30);
  EXPECT_NE(text.find("  ADC1BUF0  IC1BUF    TRISA\n  WREG10\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Full tables\n"
                      "  register table: rows dropped               3\n"
                      "  default description table: lines dropped  12\n"),
            std::string::npos)
      << text;
}

TEST(ReportFormatTest, NamesEachDocumentWithItsHeadingsAndTheDocumentOfEachRegister) {
  Coverage r;
  // The third value is the document's index from 0, which the report prints from 1, and the fourth
  // is the page, padded so that the documents line up ("page 5  " above "page 123"). WAIT has a
  // default description, so it is missing from the list by document and the heading counts 2.
  r.registers = {{u"CTL", DescriptionSource::Datasheet, 0, u"5"},
                 {u"PIN1", DescriptionSource::Datasheet, 1, u"123"},
                 {u"WAIT", DescriptionSource::Default}};
  r.documents = {{"ds.txt", {}, {{3, u"CTL"}}}, {"uart.pdf", {}, {{7, u"PIN1", 1}, {9, u"CTL", 1}, {20, u"PIN1", 1}}}};
  // The counts come from these facts and not from the lists of headings, so they have to be set by
  // hand. That is how uart.pdf reports 3 matched headings above only two names.
  r.documents[0].facts.headingsRead = 2;
  r.documents[0].facts.headingsMatched = 1;
  r.documents[1].facts.headingsRead = 3;
  r.documents[1].facts.headingsMatched = 3;
  r.unmatchedHeadings = {{4, u"NOPE", 0}, {31, u"ZZZ", 1}};
  const std::string text = FormatReport(MakeReport(r, kFiles));
  EXPECT_NE(text.find("Datasheet headings that matched no register (2)\n"
                      "  document 1 line  4  NOPE\n"
                      "  document 2 line 31  ZZZ\n"
                      "\n"
                      "Documents (2)\n"
                      "  1. ds.txt: 2 headings read, 1 matched a register\n"
                      "  CTL\n"
                      "  2. uart.pdf: 3 headings read, 3 matched a register\n"
                      "  PIN1  CTL\n"
                      "\n"
                      "Registers described from a document (2)\n"
                      "  CTL   page 5    document 1\n"
                      "  PIN1  page 123  document 2\n"),
            std::string::npos)
      << text;
}

TEST(ReportFormatTest, AHeadingOfAPdfGoesByItsPageAndOneOfATextByItsLine) {
  // The last value of a document marks a PDF. A heading is placed by its page only if its document
  // is a PDF and a page is known: EARLY has no page and ZZZ is in a text, so both go by their
  // line.
  Coverage r;
  r.documents = {{"ds.pdf", {}, {}, true}, {"notes.txt", {}, {}, false}, {"uart.pdf", {}, {}, true}};
  // In the text, a page footer gives a page too; in a PDF, a heading before any footer has none.
  r.unmatchedHeadings = {{5083, u"NOPE", 0, u"45"}, {12, u"EARLY", 0}, {31, u"ZZZ", 1, u"7"},
                         {120, u"UxSTA", 2, u"32-17"}};
  const Report report = MakeReport(r, kFiles);
  const std::string text = FormatReport(report);
  EXPECT_NE(text.find("Datasheet headings that matched no register (4)\n"
                      "  document 1 page    45  NOPE\n"
                      "  document 1 line 12     EARLY\n"
                      "  document 2 line 31     ZZZ\n"
                      "  document 3 page 32-17  UxSTA\n\n"),
            std::string::npos)
      << text;
  // The JSON form gives the line of every heading, even where the text form shows the page. The
  // page is null when the heading goes by its line, so the "7" of ZZZ does not appear.
  const std::string json = FormatReportJson(report);
  EXPECT_NE(json.find("\"unmatchedHeadings\": [{\"document\": 1, \"line\": 5083, \"page\": \"45\", \"name\": \"NOPE\"}, "
                      "{\"document\": 1, \"line\": 12, \"page\": null, \"name\": \"EARLY\"}, "
                      "{\"document\": 2, \"line\": 31, \"page\": null, \"name\": \"ZZZ\"}, "
                      "{\"document\": 3, \"line\": 120, \"page\": \"32-17\", \"name\": \"UxSTA\"}],\n"),
            std::string::npos)
      << json;
}

TEST(ReportFormatTest, HoldsTheBitLinesAgainstTheIncludeFile) {
  Coverage r;
  // The bits given by no bit line are what remains: 12 - 7 - 2 = 3. The missing list below must
  // agree with that, with GO and MD of CTL and X of GONE.
  r.bitCheck.includeBits = 12;
  r.bitCheck.givenByDatasheet = 7;
  r.bitCheck.addedFromInclude = 2;
  // A misnamed bit is given as register, name, bit number and the include file's names for that
  // bit. It prints as NAME=REGISTER.bit, the form of a BitName line, and a bit with several names
  // in the include file lists them all, separated by commas.
  r.bitCheck.misnamed = {{u"PMAEN", u"PTEN0", 2, {u"PTEN2"}}, {u"SR", u"IPL", 5, {u"IPL0", u"IPL_0"}}};
  r.bitCheck.missing = {{u"CTL", {u"GO", u"MD"}}, {u"GONE", {u"X"}}};
  r.includeBitsDropped = 4;
  const std::string text = FormatReport(MakeReport(r, kFiles));
  EXPECT_NE(text.find("Bits of the include file\n"
                      "  Bits in the include file's bit section            12\n"
                      "    given by a bit line from the documents           7\n"
                      "    written from the include file (--include-bits)   2\n"
                      "    given by no bit line                             3\n"
                      "\n"
                      "Bit lines whose name differs from the include file's (2)\n"
                      "  PTEN0=PMAEN.2  include file: PTEN2\n"
                      "  IPL=SR.5       include file: IPL0, IPL_0\n"
                      "\n"
                      "Include file bits that no bit line gives (3, in 2 registers)\n"
                      "  CTL (2)\n"
                      "    GO  MD\n"
                      "  GONE (1)\n"
                      "    X\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  include file bit section: lines dropped   4\n"), std::string::npos) << text;
}

TEST(ReportFormatTest, ListsTheRenamedBitsOnlyWhenTheLinesTookTheIncludeFilesNames) {
  Coverage r;
  // The total of 12 does not reach the heading of the missing bits. That heading counts the names
  // listed below it, here GO alone, and so reads "1, in 1 registers".
  r.bitCheck.includeBits = 12;
  r.bitCheck.misnamed = {{u"PMAEN", u"PTEN0", 2, {u"PTEN2"}}};
  r.bitCheck.missing = {{u"CTL", {u"GO"}}};
  // Renamed bits put the bit number before the names, unlike the misnamed ones, which have it
  // after the name.
  r.bitCheck.renamed = {{u"SR", 5, u"IPL20", u"IPL0"}, {u"ADCON", 15, u"D/A", u"D_A"}};
  const std::string renamed = "Bit lines renamed to the include file's names";
  EXPECT_EQ(FormatReport(MakeReport(r, kFiles)).find(renamed), std::string::npos);

  // Until this flag is set, the filled list of renamed bits has no section at all. The flag says
  // that the bit lines took the include file's names, and it alone decides whether the section
  // appears.
  r.bitCheck.namesTaken = true;
  std::string text = FormatReport(MakeReport(r, kFiles));
  EXPECT_NE(text.find("Bit lines whose name differs from the include file's (1)\n"
                      "  PTEN0=PMAEN.2  include file: PTEN2\n"
                      "\n"
                      "Bit lines renamed to the include file's names (2)\n"
                      "  IPL20=SR.5    written as IPL0\n"
                      "  D/A=ADCON.15  written as D_A\n"
                      "\n"
                      "Include file bits that no bit line gives (1, in 1 registers)\n"),
            std::string::npos)
      << text;

  // With the flag still set and the list empty, the section stays and says "none". A reader can
  // then tell that nothing was renamed from a run that did not ask for renaming.
  r.bitCheck.renamed.clear();
  text = FormatReport(MakeReport(r, kFiles));
  EXPECT_NE(text.find(renamed + " (0)\n  none\n\nInclude file bits"), std::string::npos) << text;
}

TEST(ReportFormatTest, JsonListsTheRenamedBitsBetweenTheMisnamedAndTheMissingOnes) {
  Coverage r;
  r.bitCheck.includeBits = 3;
  r.bitCheck.givenByDatasheet = 2;
  r.bitCheck.namesTaken = true;
  r.bitCheck.misnamed = {{u"PMAEN", u"PTEN0", 2, {u"PTEN2"}}};
  // The quote in the second name must be escaped in JSON, while the slash before it stays as it
  // is.
  r.bitCheck.renamed = {{u"SR", 5, u"IPL20", u"IPL0"}, {u"ADCON", 15, u"D/\"A", u"D_A"}};
  r.bitCheck.missing = {{u"CTL", {u"GO"}}};
  const std::string json = FormatReportJson(MakeReport(r, kFiles));
  EXPECT_NE(json.find("  \"includeBits\": {\"total\": 3, \"givenByDocuments\": 2, \"addedFromIncludeFile\": 0, "
                      "\"givenByNoLine\": 1,\n"
                      "    \"misnamed\": [{\"register\": \"PMAEN\", \"bit\": 2, \"name\": \"PTEN0\", "
                      "\"includeNames\": [\"PTEN2\"]}],\n"
                      "    \"renamed\": [{\"register\": \"SR\", \"bit\": 5, \"datasheetName\": \"IPL20\", "
                      "\"includeName\": \"IPL0\"}, {\"register\": \"ADCON\", \"bit\": 15, "
                      "\"datasheetName\": \"D/\\\"A\", \"includeName\": \"D_A\"}],\n"
                      "    \"missing\": [{\"register\": \"CTL\", \"bits\": [\"GO\"]}]},\n"),
            std::string::npos)
      << json;

  // The key stays with an empty list as long as the names were taken. Without the flag the key is
  // left out, as the full JSON text of the last test shows.
  r.bitCheck.renamed.clear();
  EXPECT_NE(FormatReportJson(MakeReport(r, kFiles)).find("]}],\n    \"renamed\": [],\n    \"missing\": ["),
            std::string::npos);
}

TEST(ReportFormatTest, EmptySectionsSayNone) {
  // One described register and an empty private path leave every section checked here empty. The
  // hint on how to describe registers must go too, since there is no undescribed register to apply
  // it to.
  Coverage r;
  r.registers = {{u"CTL", DescriptionSource::Datasheet}};
  std::string text = FormatReport(MakeReport(r, {"f.bnf", "f.PPI", "ds.txt", "", false}));
  EXPECT_NE(text.find("  Private descriptions: none\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Registers described by a default description (0)\n  none\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Registers without a description (0)\n  none\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Datasheet headings that matched no register (0)\n  none\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("To describe them"), std::string::npos);
}

TEST(ReportFormatTest, JsonHasTheCountsFirstAndEscapesItsTexts) {
  Coverage r = Sample();
  r.bitRowsDropped = 7;
  // The texts here and in the file names hold a quote, a backslash and a tab, each of which JSON
  // requires to be escaped. The empty private path becomes null, not an empty string.
  r.unmatchedHeadings = {{12, u"A\"B\\C"}};
  const ReportFiles files{"out/P\"x\".bnf", "inc/P24X.PPI", "C:\\ds\ttab.txt", "", false};
  EXPECT_EQ(FormatReportJson(MakeReport(r, files)),
            "{\n"
            "  \"counts\": {\"registers\": 7, \"datasheet\": 1, \"genericFamily\": 1, \"default\": 1, \"none\": 4, "
            "\"bitLines\": 1234},\n"
            "  \"files\": {\"bitNameFile\": \"out/P\\\"x\\\".bnf\", \"includeFile\": \"inc/P24X.PPI\", "
            "\"datasheet\": \"C:\\\\ds\\ttab.txt\", \"privateDescriptions\": null, \"privateDescriptionsPresent\": false},\n"
            "  \"registers\": {\n"
            "    \"datasheet\": [\"CTL\"],\n"
            "    \"genericFamily\": [\"PIN1\"],\n"
            "    \"default\": [\"TMR2\"],\n"
            "    \"none\": [\"ADC1BUF0\", \"IC1BUF\", \"TRISA\", \"WREG10\"]\n"
            "  },\n"
            "  \"unmatchedHeadings\": [{\"document\": 1, \"line\": 12, \"page\": null, \"name\": \"A\\\"B\\\\C\"}],\n"
            "  \"documents\": [],\n"
            "  \"includeBits\": {\"total\": 0, \"givenByDocuments\": 0, \"addedFromIncludeFile\": 0, "
            "\"givenByNoLine\": 0,\n"
            "    \"misnamed\": [],\n"
            "    \"missing\": []},\n"
            "  \"datasheetNotes\": [],\n"
            "  \"droppedRows\": {\"registerTable\": 0, \"bitTable\": 7, \"defaultTable\": 0, "
            "\"includeBitSection\": 0}\n"
            "}\n");
}

}  // namespace
}  // namespace vxt::cli
