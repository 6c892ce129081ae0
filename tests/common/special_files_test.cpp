// Files that are no regular files: each reader refuses them at once with the reason, and never
// waits on a pipe nobody writes into or reads a device that never ends.
#include "common/errors.h"
#include "common/textfile.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

struct Reader {
  const char* name;
  std::function<void(const fs::path&)> read;
};

const Reader kReaders[] = {
    {"ReadBytes", [](const fs::path& p) { ReadBytes(p); }},
    {"ReadLines", [](const fs::path& p) { ReadLines(p); }},
    {"TextReader", [](const fs::path& p) { TextReader r(p); }},
    {"TextReader::Detecting", [](const fs::path& p) { TextReader::Detecting(p); }},
};

// The FileError message of reading path with each reader.
void ExpectRefused(const fs::path& path, const std::string& reason) {
  for (const Reader& r : kReaders) {
    try {
      r.read(path);
      ADD_FAILURE() << r.name << " read " << path;
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), "cannot read '" + path.string() + "': " + reason) << r.name;
    }
  }
}

TEST(SpecialFiles, EndlessDeviceIsRefused) { ExpectRefused("/dev/zero", "it is not a regular file"); }

TEST(SpecialFiles, EmptyDeviceIsRefused) { ExpectRefused("/dev/null", "it is not a regular file"); }

TEST(SpecialFiles, PipeWithoutWriterIsRefusedAtOnce) {
  ScratchDir dir;
  const fs::path fifo = dir / "datasheet.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ExpectRefused(fifo, "it is not a regular file");
}

TEST(SpecialFiles, FolderIsRefused) {
  ScratchDir dir;
  ExpectRefused(dir.path(), "it is a folder");
}

}  // namespace
}  // namespace vxt
