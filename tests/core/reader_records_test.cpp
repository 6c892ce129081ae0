// The records that the PDF reader writes, read back as they come: whole, a byte at a time, and broken.
#include "pdf/reader_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxt::reader {
namespace {

/// Every record that the bytes hold, fed to a reader in pieces of the given size.
std::vector<Record> ReadBack(const std::string& bytes, size_t piece, bool* broken = nullptr) {
  // One reader takes all the pieces, since a record split between two of them has to be joined
  // from what it kept of the first.
  RecordReader reader;
  std::vector<Record> records;
  // The step is the piece size, so it must be above zero or the loop would not advance; substr
  // shortens the last piece by itself.
  for (size_t at = 0; at < bytes.size(); at += piece) {
    reader.Add(std::string_view(bytes).substr(at, piece));
    while (std::optional<Record> record = reader.Next()) records.push_back(std::move(*record));
  }
  if (broken) *broken = reader.Broken();
  return records;
}


TEST(ReaderRecords, ComeBackAsTheyWereWrittenInPiecesOfAnySize) {
  // The values sit at the edges: a text with a zero byte, given by length so that it does not end
  // there, an empty text, and a number that needs more than 32 bits.
  const std::vector<Record> written{Hello{kRecordsVersion},
                                    NoModule{"invalid ELF header"},
                                    Ready{},
                                    Opened{278},
                                    PageStarted{0},
                                    PageText{0, std::string("REGISTER 4-1: SR\n\0\xC3\xA9\n", 20)},
                                    PageText{277, ""},
                                    Finished{4, 0x123456789ull, ""},
                                    Finished{0, 102, "Unknown operator ']'"}};
  std::string bytes;
  for (const Record& r : written) bytes += Encode(r);
  for (const size_t piece : {size_t{1}, size_t{3}, size_t{7}, bytes.size()}) {
    // Starting from the opposite value shows that ReadBack really wrote its answer.
    bool broken = true;
    EXPECT_EQ(ReadBack(bytes, piece, &broken), written) << piece << "-byte pieces";
    EXPECT_FALSE(broken);
  }
}

TEST(ReaderRecords, BytesThatAreNoRecordsBreakTheReadingForGood) {
  // A good record follows each broken one and must not be read any more. The bytes are a kind
  // letter, a four-byte length with the low byte first, then the content: O with length 3 and abc
  // has too few bytes for its number.
  const std::string good = Encode(Opened{3});
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"an unknown kind", "X" + good.substr(1)},
      {"a number of the wrong length", std::string("O\x03\0\0\0abc", 8)},
      {"an end too short for its numbers", std::string("F\x0B\0\0\0", 5) + std::string(11, '\0')},
      {"a length above the limit", std::string("T\xFF\xFF\xFF\xFF", 5)},
      {"a program's text", "Segmentation fault\n"},
  };
  for (const Case& c : cases) {
    bool broken = false;
    // Pieces of 4 bytes split the five bytes of kind and length.
    EXPECT_TRUE(ReadBack(c.bytes + good, 4, &broken).empty()) << c.name;
    EXPECT_TRUE(broken) << c.name;
  }
}

TEST(ReaderRecords, ARecordCutShortIsHeldNotRead) {
  RecordReader reader;
  const std::string bytes = Encode(PageText{5, "text of the page"});
  // One byte short: Partial tells that more is due, which is no breakage.
  reader.Add(std::string_view(bytes).substr(0, bytes.size() - 1));
  EXPECT_FALSE(reader.Next());
  EXPECT_TRUE(reader.Partial());
  EXPECT_FALSE(reader.Broken());
}

}  // namespace
}  // namespace vxt::reader
