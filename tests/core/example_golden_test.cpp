// The bundled example device, generated end to end and compared with the file worked out by hand.
#include "core/generation.h"
#include "dictionaries/sfr_defaults.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vxt {
namespace {

TEST(ExampleDevice, GeneratesTheExpectedBitNameFile) {
  const std::string src = VXT_SOURCE_DIR;
  SfrDefaults defaults;
  defaults.ReadSFRFile(src + "/dictionaries/StandardSFR16.txt", true);
  defaults.ReadSFRFile(src + "/examples/PrivateSFR16.txt", false);

  BnfGeneration g;
  g.sINCPath = FromUtf8(src + "/examples/include/");
  ASSERT_TRUE(g.GetThePPI(u"24FJ128GA010"));
  g.fConvPDF = FromUtf8(src + "/examples/PIC24FJ128GA010-datasheet.txt");
  g.ReadThePDF();
  g.AssembleLines(defaults);
  g.FilterUnimplemented();

  test::ScratchDir dir;
  const auto out = dir / "P24FJ128GA010.bnf";
  g.SaveBnf(out);
  EXPECT_EQ(test::ReadFile(out), test::ReadFile(std::string(VXT_TEST_DATA) + "/example/P24FJ128GA010.bnf.expected"));
}

}  // namespace
}  // namespace vxt
