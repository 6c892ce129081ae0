#include "core/run_doubt.h"

#include "common/errors.h"
#include "common/line_reader.h"
#include "common/text_helpers.h"
#include "platform/files.h"

#include <memory>
#include <string>
#include <string_view>

namespace vxt {

namespace {

/// Calls take(line) for each line of a file, without its line end, reading it a block at a time.
template <class Take>
void ForEachLine(ByteSource& bytes, Take take) {
  const auto taken = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take(line);
  };
  std::string carried;  // the start of a line that the next block goes on with
  for (std::string_view block; !(block = bytes.NextBlock()).empty();) {
    for (size_t end; (end = block.find('\n')) != std::string_view::npos; block.remove_prefix(end + 1)) {
      if (carried.empty()) {
        taken(block.substr(0, end));
      } else {
        taken(carried.append(block.substr(0, end)));
        carried.clear();
      }
    }
    carried.append(block);
  }
  if (!carried.empty()) taken(carried);
}

/// A register line: its name, "=", then the quoted description (a bit line has its register after "=").
bool IsRegisterLine(std::string_view line) {
  const size_t equals = line.find('=');
  return equals != std::string_view::npos && equals + 1 < line.size() && line[equals + 1] == '"';
}

bool IsBitLine(std::string_view line) { return line.find('=') != std::string_view::npos && !IsRegisterLine(line); }

/// The register line ends with a page part after its address: "... 0x0200 (page 42)".
bool HasPagePart(std::string_view line) {
  const size_t address = line.rfind("\" 0x");
  return address != std::string_view::npos && line.find(" (page ", address) != std::string_view::npos &&
         line.ends_with(')');
}

std::string Count(int n, const char* what) { return std::to_string(n) + " " + what; }

}  // namespace

BitNameCounts CountsOfRun(const Coverage& coverage) {
  BitNameCounts counts;
  for (const RegisterCoverage& r : coverage.registers) {
    if (r.source == DescriptionSource::Datasheet) ++counts.byDatasheet;
    if (r.source == DescriptionSource::Generic) ++counts.byGenericFamily;
    if (r.source == DescriptionSource::Default) ++counts.byDefault;
  }
  counts.bitLines = coverage.bitLines;
  return counts;
}

std::optional<BitNameCounts> CountsOfFile(const std::filesystem::path& file) {
  if (!FileExists(file)) return std::nullopt;
  BitNameCounts counts;
  // A register line without a page part counts by the line after it: a bit line makes it a family's.
  bool registerWithoutPage = false;
  try {
    const std::unique_ptr<ByteSource> bytes = OpenFileBytes(file);
    ForEachLine(*bytes, [&](std::string_view line) {
      const bool bitLine = IsBitLine(line);
      if (registerWithoutPage) ++(bitLine ? counts.byGenericFamily : counts.byDefault);
      registerWithoutPage = false;
      if (bitLine) ++counts.bitLines;
      if (!IsRegisterLine(line)) return;
      if (HasPagePart(line)) ++counts.byDatasheet;
      else registerWithoutPage = true;
    });
  } catch (const FileError&) {
    return std::nullopt;
  }
  if (registerWithoutPage) ++counts.byDefault;
  return counts;
}

std::optional<RunDoubt> DoubtAbout(const GenerationResult& result, const std::filesystem::path& file) {
  RunDoubt doubt;
  doubt.fresh = CountsOfRun(result.coverage);
  doubt.existing = CountsOfFile(file);
  doubt.neverNamesDevice = !result.coverage.datasheet.namesDevice;
  doubt.fewerFromDatasheet = doubt.existing && doubt.existing->byDatasheet > doubt.fresh.byDatasheet;
  if (!doubt.neverNamesDevice && !doubt.fewerFromDatasheet) return std::nullopt;
  const std::string name = PathText(file.filename());
  if (doubt.neverNamesDevice)
    doubt.reason = (result.coverage.documents.size() > 1 ? "none of the documents names " : "the datasheet never names ") +
                   ToUtf8(result.device);
  if (doubt.fewerFromDatasheet)
    doubt.reason += (doubt.reason.empty() ? "" : ", and ") + std::string("it would replace ") + name + ", which has " +
                    Count(doubt.existing->byDatasheet, "registers from the datasheet") + ", with one that has " +
                    std::to_string(doubt.fresh.byDatasheet);
  return doubt;
}

}  // namespace vxt
