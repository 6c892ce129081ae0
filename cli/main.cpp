// vxt-bnf: writes the BitName file of one device without asking anything.
#include "cli/run.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>

#include "common/text.h"
#include "platform/console_stream.h"

// The arguments arrive as UTF-16, so that any path can be given; the run takes them as UTF-8.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vxt::ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  vxt::ConsoleStreamBuf outBuffer(vxt::StandardStream::Output), errBuffer(vxt::StandardStream::Error);
  std::ostream out(&outBuffer), err(&errBuffer);
  const int code = vxt::cli::Run(args, out, err, _isatty(2) != 0);
  err.flush();
  return code;
}
#else
#include <unistd.h>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vxt::cli::Run(args, std::cout, std::cerr, isatty(2) != 0);
}
#endif
