// The PDF reader program: reads the text of one PDF through the PDF reader module in a process of its own, so
// that a PDF that crashes the PDF library, or takes all memory or time, takes only this process down. It is
// started by the programs, never by users, and writes records (pdf/reader_records.h) to its standard output:
//   vxt-pdfread --check                        Hello, then Ready or NoModule
//   vxt-pdfread [--threads N] -- FILE          Hello, then NoModule, or Opened, PageStarted and PageText for
//                                              each page, and Finished
// The module is looked for beside the program only; the PDF library's data files in the folder "poppler-data"
// beside it when there is one, else where the library was built to find them.
#include "pdf/pdf_text_module.h"
#include "pdf/reader_records.h"
#include "platform/files.h"
#include "platform/program_modules.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vxt {
namespace {

namespace fs = std::filesystem;

/// Writes a record whole to standard output; a reader whose output is gone has no one to read for.
void Send(const reader::Record& record) {
  const std::string bytes = reader::Encode(record);
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) std::_Exit(4);
}

/// The module's interface, or why the loaded module cannot be used (empty text: it can).
const VxtPdfTextModule* ReaderOf(const LoadedModule& module, std::string& whyNot) {
  const auto entry = reinterpret_cast<VxtPdfTextEntryPoint>(module.Export(VXT_PDF_TEXT_ENTRY_POINT));
  if (!entry) {
    whyNot = "it has no entry point " VXT_PDF_TEXT_ENTRY_POINT;
    return nullptr;
  }
  const VxtPdfTextModule* reader = entry();
  if (!reader) {
    whyNot = "its entry point gives no reader";
    return nullptr;
  }
  if (reader->interface_version != VXT_PDF_TEXT_INTERFACE_VERSION) {
    whyNot = "it has interface version " + std::to_string(reader->interface_version) + ", not " +
             std::to_string(VXT_PDF_TEXT_INTERFACE_VERSION);
    return nullptr;
  }
  return reader;
}

/// The calls of the module, each sent on as a record.
struct Records {
  static void Opened(void*, int pages) { Send(reader::Opened{static_cast<std::uint32_t>(pages)}); }
  static void PageStarted(void*, int page) { Send(reader::PageStarted{static_cast<std::uint32_t>(page)}); }
  static void PageRead(void*, int page, const char* text, size_t length) {
    Send(reader::PageText{static_cast<std::uint32_t>(page), std::string(text, length)});
  }
};

int Usage() {
  std::fputs("vxt-pdfread: started by the BitName file creator's programs to read a PDF; not for use by hand\n",
             stderr);
  return 2;
}

int Run(const std::vector<fs::path>& arguments) {
  bool check = false;
  unsigned threads = 1;
  std::optional<fs::path> file;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string argument = PathText(arguments[i]);
    if (argument == "--check") {
      check = true;
    } else if (argument == "--threads" && i + 1 < arguments.size()) {
      const std::string count = PathText(arguments[++i]);
      char* end = nullptr;
      const unsigned long n = std::strtoul(count.c_str(), &end, 10);
      if (count.empty() || *end != '\0' || n == 0 || n > 64) return Usage();
      threads = static_cast<unsigned>(n);
    } else if (argument == "--" && i + 2 == arguments.size()) {
      file = arguments[i + 1];
      break;
    } else {
      return Usage();
    }
  }
  if (check == file.has_value()) return Usage();

  Send(reader::Hello{reader::kRecordsVersion});
  const fs::path folder = ProgramFolder();
  const VxtPdfTextModule* module = nullptr;
  FoundModule found = FindModule(folder.empty() ? std::vector<fs::path>{} : std::vector<fs::path>{folder},
                                 VXT_PDF_TEXT_MODULE_FILE, [&module](const LoadedModule& m) {
                                   std::string whyNot;
                                   module = ReaderOf(m, whyNot);
                                   return whyNot;
                                 });
  if (!found.module) {
    // The module is looked for in this one folder, which the program that started the reader names already.
    const std::string named = PathText(folder) + ": ";
    const std::string& why = found.whyNone;
    Send(reader::NoModule{why.starts_with(named) ? why.substr(named.size()) : why});
    return 0;
  }
  if (check) {
    Send(reader::Ready{});
    return 0;
  }
  const fs::path data = folder / "poppler-data";
  const std::string dataFolder = IsFolder(data) ? PathText(data) : std::string();
#ifdef _WIN32
  const std::string path = PathText(*file);
#else
  const std::string path = file->native();
#endif
  const VxtPdfTextCalls calls{nullptr, &Records::Opened, &Records::PageStarted, &Records::PageRead, nullptr};
  VxtPdfTextErrors errors{};
  const VxtPdfTextStatus status =
      module->read_file(path.c_str(), dataFolder.empty() ? nullptr : dataFolder.c_str(), threads, &calls, &errors);
  Send(reader::Finished{static_cast<std::uint32_t>(status), errors.count, errors.first});
  return 0;
}

}  // namespace
}  // namespace vxt

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::filesystem::path> arguments(argv + 1, argv + argc);
  return vxt::Run(arguments);
}
#else
int main(int argc, char** argv) {
  std::vector<std::filesystem::path> arguments(argv + 1, argv + argc);
  return vxt::Run(arguments);
}
#endif
