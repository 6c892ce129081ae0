// The bundled example device, generated end to end and compared with the file worked out by hand.
#include "core/generation.h"
#include "platform/files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vxt {
namespace {

namespace fs = std::filesystem;

// Runs Generate() on the example include folder, datasheet and both description files, saves the
// lines to a scratch folder and compares the result with the stored expectation.
TEST(ExampleDevice, GeneratesTheExpectedBitNameFile) {
  const fs::path source = VXT_SOURCE_DIR;
  GenerationRequest request;
  request.device = u"24FJ128GA010";
  request.includeFolder = source / "examples" / "include";
  request.datasheet = source / "examples" / "PIC24FJ128GA010-datasheet.txt";
  // The last flag makes a file required, so a missing dictionary ends the run with an error
  // instead of giving poorer descriptions.
  request.descriptionFiles = {{source / "dictionaries" / "StandardSFR16.txt", false, true},
                              {source / "examples" / "PrivateSFR16.txt", true, true}};
  const auto result = Generate(request);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_TRUE(result->warnings.empty());

  test::ScratchDir dir;
  const fs::path out = BitNameFilePath(FromPath(dir.path()), result->device);
  ASSERT_FALSE(SaveBitNameFile(result->lines, out, request.codepage));
  EXPECT_EQ(out.filename(), "P24FJ128GA010.bnf");
  // Whole contents are compared, so line ends, blank lines and the code page count as well.
  EXPECT_EQ(test::ReadFile(out), test::ReadFile(fs::path(VXT_TEST_DATA) / "example" / "P24FJ128GA010.bnf.expected"));
}

}  // namespace
}  // namespace vxt
