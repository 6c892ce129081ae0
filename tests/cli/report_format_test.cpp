#include "cli/report_format.h"

#include <gtest/gtest.h>

namespace vxt::cli {
namespace {

Coverage Sample() {
  Coverage r;
  r.registers = {{u"ADC1BUF0", DescriptionSource::None}, {u"CTL", DescriptionSource::Datasheet}, {u"IC1BUF", DescriptionSource::None},
                 {u"PIN1", DescriptionSource::Generic},  {u"TMR2", DescriptionSource::Default},  {u"TRISA", DescriptionSource::None},
                 {u"WREG10", DescriptionSource::None}};
  r.unmatchedHeadings = {{95, u"RPOR9"}, {10240, u"ALMINSEC"}};
  r.bitLines = 1234;
  return r;
}

const ReportFiles kFiles{"out/P24X.bnf", "inc/P24X.PPI", "ds.txt", "/home/me/PrivateSFR16.txt (not present)"};

TEST(ReportFormatTest, GivesHeadedAlignedSections) {
  EXPECT_EQ(FormatReport(Sample(), kFiles, 40),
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
            "Registers without a description (4)\n"
            "  ADC1BUF0  IC1BUF    TRISA     WREG10\n"
            "  To describe them, add lines NAME=description (a NAME may be the beginning of several\n"
            "  register names) to the private description file.\n"
            "\n"
            "Datasheet headings that matched no register (2)\n"
            "  line    95  RPOR9\n"
            "  line 10240  ALMINSEC\n"
            "\n"
            "Notes on the datasheet (0)\n"
            "  none\n"
            "\n"
            "Full tables\n"
            "  none: no rows were dropped\n");
}

TEST(ReportFormatTest, ListsTheNotesOnTheDatasheet) {
  Coverage r = Sample();
  r.datasheetNotes = {"datasheet 'ds.txt' never names 24X: is it this device's datasheet?", "second note"};
  EXPECT_NE(FormatReport(r, kFiles).find("Notes on the datasheet (2)\n"
                                         "  datasheet 'ds.txt' never names 24X: is it this device's datasheet?\n"
                                         "  second note\n"
                                         "\nFull tables\n"),
            std::string::npos);
}

TEST(ReportFormatTest, WrapsNamesToTheWidthAndListsFullTables) {
  Coverage r = Sample();
  r.registerRowsDropped = 3;
  r.defaultRowsDropped = 12;
  std::string text = FormatReport(r, kFiles, 30);
  EXPECT_NE(text.find("  ADC1BUF0  IC1BUF    TRISA\n  WREG10\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Full tables\n"
                      "  register table: rows dropped               3\n"
                      "  default description table: lines dropped  12\n"),
            std::string::npos)
      << text;
}

TEST(ReportFormatTest, EmptySectionsSayNone) {
  Coverage r;
  r.registers = {{u"CTL", DescriptionSource::Datasheet}};
  std::string text = FormatReport(r, kFiles);
  EXPECT_NE(text.find("Registers without a description (0)\n  none\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Datasheet headings that matched no register (0)\n  none\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("To describe them"), std::string::npos);
}

}  // namespace
}  // namespace vxt::cli
