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

const ReportFiles kFiles{"out/P24X.bnf", "inc/P24X.PPI", "ds.txt", "/home/me/PrivateSFR16.txt", false};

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
            "Full tables\n"
            "  none: no rows were dropped\n");
}

TEST(ReportFormatTest, WrapsNamesToTheWidthAndListsFullTables) {
  Coverage r = Sample();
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

TEST(ReportFormatTest, EmptySectionsSayNone) {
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
            "  \"unmatchedHeadings\": [{\"line\": 12, \"name\": \"A\\\"B\\\\C\"}],\n"
            "  \"droppedRows\": {\"registerTable\": 0, \"bitTable\": 7, \"defaultTable\": 0}\n"
            "}\n");
}

}  // namespace
}  // namespace vxt::cli
