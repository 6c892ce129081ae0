// The file types that the datasheet dialog offers, made from the presenter's file-name mask and filter.
#include "native_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxt::win32 {
namespace {

// Checks FileTypes against a table: each case holds a mask, a filter and the exact list expected
// back, and one parameterized body compares them.
struct FileTypesCase {
  // Becomes the test name's suffix, so it must be unique and hold no spaces or punctuation.
  std::string name;
  u16 fileName;
  // Captions and masks alternate, split by |; a semicolon joins patterns within one mask.
  u16 filter;
  // Order counts, since vector equality compares element by element.
  std::vector<FileType> types;
};

class FileTypesTest : public ::testing::TestWithParam<FileTypesCase> {};

TEST_P(FileTypesTest, FromMaskAndFilter) {
  EXPECT_EQ(FileTypes(GetParam().fileName, GetParam().filter), GetParam().types);
}

// With *X.txt, the first filter caption is reused for an extra leading type: "Converted PDF" gives
// "Converted PDF (*X.txt)", while a caption already ending in "(*.txt)" has that part replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileTypesTest,
    ::testing::Values(
        FileTypesCase{"DeviceMaskFirst",
                      u"*24FJ64GA002.txt",
                      u"Converted PDF (*.txt)|*.txt",
                      {{L"Converted PDF (*24FJ64GA002.txt)", L"*24FJ64GA002.txt"}, {L"Converted PDF (*.txt)", L"*.txt"}}},
        FileTypesCase{"PlainNameAddsNoType", u"datasheet.txt", u"Converted PDF (*.txt)|*.txt",
                      {{L"Converted PDF (*.txt)", L"*.txt"}}},
        FileTypesCase{"SeveralTypesInOrder",
                      u"",
                      u"Datasheets (*.txt;*.pdf)|*.txt;*.pdf|Text files (*.txt)|*.txt",
                      {{L"Datasheets (*.txt;*.pdf)", L"*.txt;*.pdf"}, {L"Text files (*.txt)", L"*.txt"}}},
        FileTypesCase{"NoFilterOffersAllFiles", u"", u"", {{L"All files (*.*)", L"*.*"}}},
        FileTypesCase{"CaptionWithoutMaskPartKeptWhole",
                      u"*X.txt",
                      u"Converted PDF|*.txt",
                      {{L"Converted PDF (*X.txt)", L"*X.txt"}, {L"Converted PDF", L"*.txt"}}}),
    [](const ::testing::TestParamInfo<FileTypesCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vxt::win32
