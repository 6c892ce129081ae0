// A file is read up to the size it had when it was opened: bytes written to it while it is read are left out, and
// the source says that it grew and how much of it was read.
#include "platform/files.h"

#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;
using test::WriteFile;

/// Every byte that the source still hands out.
std::string Drain(ByteSource& source) {
  std::string bytes;
  for (std::string_view block = source.NextBlock(); !block.empty(); block = source.NextBlock()) bytes += block;
  return bytes;
}

/// Appends bytes to the file, as another program writing it would.
void Append(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << bytes;
  ASSERT_TRUE(out.flush()) << file;
}

/// n bytes of every value, so that a byte out of place shows.
std::string Bytes(size_t n) {
  std::string bytes;
  for (size_t i = 0; i < n; ++i) bytes += static_cast<char>(i * 7 % 251);
  return bytes;
}

struct GrowingCase {
  const char* name;
  size_t size;  ///< bytes of the file when it is opened: one block, or several
};

/// A file of the case's size, written before each test.
class GrowingFileTest : public ::testing::TestWithParam<GrowingCase> {
 protected:
  void SetUp() override { WriteFile(file, bytes); }

  ScratchDir dir;
  const fs::path file = dir / "datasheet.txt";
  const std::string bytes = Bytes(GetParam().size);
};

TEST_P(GrowingFileTest, IsReadUpToItsSizeAtTheOpeningAndSaysThatItGrew) {
  const auto source = OpenFileBytes(file);
  std::string read(source->NextBlock());
  ASSERT_FALSE(read.empty());
  Append(file, "bit 0 LATE: written while the file was read\r\n");
  read += Drain(*source);
  EXPECT_EQ(read, bytes);
  ASSERT_TRUE(source->GrewPast().has_value());
  EXPECT_EQ(*source->GrewPast(), bytes.size());
  source->Rewind();
  EXPECT_EQ(Drain(*source), bytes) << "read again, it ends where it ended";
  EXPECT_EQ(*source->GrewPast(), bytes.size());
}

// The documents of a run are opened, their first bytes looked at and rewound, before any is read.
TEST_P(GrowingFileTest, AFileThatGrowsAfterItsEndWasSeenSaysSoAtItsNextEnd) {
  const auto source = OpenFileBytes(file);
  EXPECT_EQ(Drain(*source), bytes);
  EXPECT_FALSE(source->GrewPast().has_value());
  source->Rewind();
  Append(file, "bit 0 LATE: written while the file was read\r\n");
  EXPECT_EQ(Drain(*source), bytes);
  ASSERT_TRUE(source->GrewPast().has_value());
  EXPECT_EQ(*source->GrewPast(), bytes.size());
}

TEST_P(GrowingFileTest, AFileThatDidNotGrowSaysNothing) {
  const auto source = OpenFileBytes(file);
  EXPECT_EQ(Drain(*source), bytes);
  EXPECT_FALSE(source->GrewPast().has_value());
  source->Rewind();
  EXPECT_EQ(Drain(*source), bytes);
  EXPECT_FALSE(source->GrewPast().has_value());
}

TEST_P(GrowingFileTest, AFileCutShortWhileItIsReadEndsWhereItEnds) {
  const auto source = OpenFileBytes(file);
  std::string read(source->NextBlock());
  fs::resize_file(file, read.size());
  read += Drain(*source);
  EXPECT_EQ(read, bytes.substr(0, read.size()));
  EXPECT_FALSE(source->GrewPast().has_value());
}

INSTANTIATE_TEST_SUITE_P(Sizes, GrowingFileTest,
                         ::testing::Values(GrowingCase{"one block", 1000}, GrowingCase{"several blocks", 700'000}),
                         test::ByName());

}  // namespace
}  // namespace vxt
