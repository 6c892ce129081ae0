// A second process for the single-instance tests: takes the guard of the name given, prints its state
// ("acquired", "held elsewhere" or "unavailable"), then keeps the guard until its standard input ends.
#include "platform/single_instance.h"

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  vxt::SingleInstanceGuard guard(argv[1]);
  switch (guard.state()) {
    case vxt::SingleInstanceGuard::State::Acquired:
      std::puts("acquired");
      break;
    case vxt::SingleInstanceGuard::State::HeldElsewhere:
      std::puts("held elsewhere");
      break;
    case vxt::SingleInstanceGuard::State::Unavailable:
      std::puts("unavailable");
      break;
  }
  std::fflush(stdout);
  char c = 0;
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr) && got == 1) {
  }
  return 0;
}
