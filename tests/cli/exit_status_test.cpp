// The exit status of each kind of failure that ends a run, held against the list of
// exit statuses at the end of --help (and so of the man page made from it).
#include "cli/options.h"
#include "cli/run.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace vxt::cli {
namespace {

/// The entries of the help's "Exit status:" list by status, each one's wrapped lines joined by a blank.
std::map<int, std::string> ExitStatusList() {
  // The same two arguments are passed in the test that checks the end of the help, so both look at
  // the same text.
  const std::string help = HelpText("settings.reg", "windows-1252");
  std::map<int, std::string> entries;
  const size_t from = help.find("\nExit status:\n");
  // Without the heading the map is empty, and the callers' ASSERT checks fail before anything is
  // looked up in it.
  if (from == std::string::npos) return entries;
  // 14 is the length of the heading searched for, with both its line feeds, so reading starts at
  // the first entry.
  std::istringstream lines(help.substr(from + 14));
  // -1 means that no entry has begun, so an indented line before the first one ends the list
  // instead of being appended to nothing.
  int status = -1;
  for (std::string line; std::getline(lines, line);) {
    // An entry is two blanks, one digit, two blanks and text: "  3  the scan" gives status 3 and
    // "the scan". The size check comes first because it makes the indexes 2 to 4 valid.
    if (line.size() > 5 && line.compare(0, 2, "  ") == 0 && std::isdigit(static_cast<unsigned char>(line[2])) &&
        line.compare(3, 2, "  ") == 0) {
      status = line[2] - '0';
      entries[status] = line.substr(5);
    } else if (status >= 0 && line.compare(0, 5, "     ") == 0) {
      // Joining with one blank lets a phrase that the help wraps over two lines still be found as
      // one string.
      entries[status] += " " + line.substr(5);
    } else {
      // An empty line matches neither form, so the paragraph after the list stays out of the last
      // entry.
      break;
    }
  }
  return entries;
}

TEST(ExitStatusList, NamesEveryStatusOnceInOrderAndEndsTheHelp) {
  const std::map<int, std::string> entries = ExitStatusList();
  // This has to be an ASSERT, since begin() and rbegin() of an empty map must not be dereferenced.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries.begin()->first, kExitOk);
  EXPECT_EQ(entries.rbegin()->first, kExitCancelled);
  EXPECT_EQ(entries.at(kExitOk), "the BitName file is written");
  const std::string help = HelpText("settings.reg", "windows-1252");
  EXPECT_TRUE(help.ends_with("\nApart from a path that cannot be printed, nothing is written when the exit status is "
                             "not 0.\n"))
      << help;
}

struct KindCase {
  std::string name;
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
  GenerationErrorKind kind;
  int status;
  std::string described;  // what the help's entry of the status says of the kind
};

class ExitStatusOfKind : public ::testing::TestWithParam<KindCase> {};

// Several kinds may share a status, as three do with 2, so the description is searched for within
// the entry, not compared with all of it.
TEST_P(ExitStatusOfKind, IsTheOneTheHelpDescribesItUnder) {
  const KindCase& c = GetParam();
  EXPECT_EQ(ExitCodeOf(c.kind), c.status);
  const std::map<int, std::string> entries = ExitStatusList();
  ASSERT_TRUE(entries.count(c.status)) << c.status;
  EXPECT_NE(entries.at(c.status).find(c.described), std::string::npos) << entries.at(c.status);
}

// The rows are written by hand: a new kind is tested only once it has a row here.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ExitStatusOfKind,
    ::testing::Values(
        KindCase{"invalid device", GenerationErrorKind::InvalidDevice, 1, "a bad device name"},
        KindCase{"missing input", GenerationErrorKind::MissingInput, 2, "an input is missing or unreadable, or a "
                                                                        "datasheet is neither a PDF nor text"},
        KindCase{"out of memory", GenerationErrorKind::OutOfMemory, 2, "when memory runs out"},
        KindCase{"internal", GenerationErrorKind::Internal, 2, "on an internal error"},
        KindCase{"scan stopped", GenerationErrorKind::ScanStopped, 3, "the datasheet stopped the scan"},
        KindCase{"not a datasheet", GenerationErrorKind::NotADatasheet, 3,
                 "none of its register headings matched a register of the device (an empty datasheet has none)"},
        KindCase{"output failed", GenerationErrorKind::OutputFailed, 4, "the BitName file cannot be written"},
        KindCase{"output is input", GenerationErrorKind::OutputIsInput, 1, "an output would replace one of the inputs"},
        KindCase{"cancelled", GenerationErrorKind::Cancelled, 5, "the reading of a PDF was cancelled"}),
    test::ByName());

}  // namespace
}  // namespace vxt::cli
