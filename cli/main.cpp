// vxt-bnf: writes the BitName file of one device without asking anything.
#include "cli/run.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vxt::cli::Run(args, std::cout, std::cerr);
}
