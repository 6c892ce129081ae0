// vxt-bnf: writes the BitName file of one device without asking anything.
#include "cli/run.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define VXT_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define VXT_ISATTY(fd) isatty(fd)
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vxt::cli::Run(args, std::cout, std::cerr, VXT_ISATTY(2) != 0);
}
