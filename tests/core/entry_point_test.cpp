// An exception that reaches an entry point (Generate, DatasheetText) becomes the error of
// its kind: memory that ran out, a file that could not be read, a fault of the program.
// The caller's own calls throw them here, from within the reading of a PDF and from where
// the caller runs it.
#include "common/errors.h"
#include "core/generation.h"
#include "support/build_documents.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace vxt {
namespace {

namespace fs = std::filesystem;

// Throws exceptions from the caller's progress calls and checks the error that each entry point
// returns for them. Every case runs four times: from pageRead and from runReading, each through
// DatasheetText and then Generate. A PDF is needed, as these calls are made for its reading, so
// the fixture skips where the build has none.
const fs::path kPdfs = fs::path(VXT_TEST_DATA) / "pdf";

struct ThrownCase {
  std::string name;
  friend void PrintTo(const ThrownCase& c, std::ostream* os) { *os << c.name; }
  // A function rather than a stored exception, so that each case can throw a type of its own, even
  // a plain int.
  std::function<void()> thrower;
  GenerationErrorKind kind;
  std::string message;  // %s: the datasheet's path
};

class ThrownByTheCaller : public ::testing::TestWithParam<ThrownCase> {
 protected:
  void SetUp() override {
    // A skip in SetUp also leaves out the test body, so the request is never used half filled.
    if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
    fs::create_directories(dir / "include");
    test::WriteFile(dir / "include" / "P24TEST.PPI", test::CrLf({"[REGSTART]", "CTL EQU 0X0200", "[REGEND]"}));
    request.device = u"24TEST";
    request.includeFolder = dir / "include";
    request.datasheet = kPdfs / "datasheet.pdf";
    request.documentReader = test::BuildDocumentReader();
  }

  test::ScratchDir dir;
  GenerationRequest request;
};

TEST_P(ThrownByTheCaller, BecomesTheErrorOfItsKindAndLeavesNoEntryPoint) {
  std::string message = GetParam().message;
  // Only the message for memory that ran out has the placeholder; the others are compared as they
  // stand.
  if (const size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, request.datasheet.string());
  for (const bool inPageRead : {true, false}) {
    const std::string where = inPageRead ? "pageRead" : "runReading";
    // Clears the call set in the pass before, so that just one place can throw in each pass.
    request.progress = {};
    // pageRead throws in the middle of the reading. The other call throws without running the
    // reading it was given, so there the exception comes before any page.
    if (inPageRead) request.progress.pageRead = [&](int, int) { GetParam().thrower(); };
    else request.progress.runReading = [&](const std::function<void()>&) { GetParam().thrower(); };
    const auto text = DatasheetText(request);
    ASSERT_FALSE(text.ok()) << where;
    EXPECT_EQ(text.error().kind, GetParam().kind) << where;
    EXPECT_EQ(text.error().message, message) << where;
    const auto result = Generate(request);
    ASSERT_FALSE(result.ok()) << where;
    EXPECT_EQ(result.error().kind, GetParam().kind) << where;
    EXPECT_EQ(result.error().message, message) << where;
  }
}

// The file error names the file it was thrown with, not the datasheet. bad_alloc and logic_error
// both derive from std::exception, so the first has to be told apart before the general case. The
// int has no text of its own and gets a fixed message.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, ThrownByTheCaller,
    ::testing::Values(
        ThrownCase{"memory ran out", [] { throw std::bad_alloc(); }, GenerationErrorKind::OutOfMemory,
                   "out of memory while reading '%s'"},
        ThrownCase{"a file could not be read", [] { throw FileError("/gone/file", "cannot read", "I/O error"); },
                   GenerationErrorKind::MissingInput, "cannot read '/gone/file': I/O error"},
        ThrownCase{"a fault of the program", [] { throw std::logic_error("no reader state"); },
                   GenerationErrorKind::Internal, "internal error: no reader state"},
        ThrownCase{"not an exception class", [] { throw 42; }, GenerationErrorKind::Internal,
                   "internal error: an exception of an unknown type"}),
    test::ByName());

}  // namespace
}  // namespace vxt
