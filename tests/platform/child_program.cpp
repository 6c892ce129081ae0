// The program that the child process tests start: its first argument says what it does.
//   args A...          writes each argument back, one a line (Windows: as the C runtime split the command line)
//   shell-args A...    Windows: writes each argument back as CommandLineToArgvW splits the command line
//   out N              writes N bytes of the pattern to its standard output
//   err N              writes N bytes of the pattern to its standard error, then "done" to its standard output
//   exit N             ends with exit status N
//   crash              dies of a segmentation fault (Linux) or an access violation (Windows)
//   spin               writes its process id, then keeps a processor busy for ever
//   silent             writes nothing for a minute, then ends
//   allocate           takes memory until none is given, says so on its standard error and aborts
//   descriptors        Linux: writes the numbers of its open descriptors, the listing's own marked with a star
//   handle H PATH      Windows: writes whether its handle number H is the file PATH ("inherited" or "not inherited")
//                      and the type of each of its standard handles
//   grandchild         Windows: starts itself with "spin", writes that process's id, then spins too
#include "child_pattern.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <csignal>
#include <dirent.h>
#include <unistd.h>
#endif

namespace {

void Write(std::FILE* stream, const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

[[noreturn]] void Spin() {
  volatile unsigned long turns = 0;
  for (;;) turns = turns + 1;
}

[[noreturn]] void Allocate() {
  constexpr std::size_t kBlock = 1 << 20;
  for (std::size_t blocks = 0; blocks < (std::size_t{1} << 20); ++blocks) {
    if (!std::malloc(kBlock)) {
      Write(stderr, "out of memory after " + std::to_string(blocks) + " MiB\n");
      std::abort();
    }
  }
  Write(stderr, "no limit met\n");
  std::exit(1);
}

#ifdef _WIN32

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

const char* TypeName(HANDLE handle) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE: return "pipe";
    case FILE_TYPE_CHAR: return "character device";
    case FILE_TYPE_DISK: return "file";
    default: return "none";
  }
}

/// Whether handle is open on the same file as path.
bool SameFile(HANDLE handle, const wchar_t* path) {
  BY_HANDLE_FILE_INFORMATION given{}, named{};
  if (!GetFileInformationByHandle(handle, &given)) return false;
  HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool read = GetFileInformationByHandle(file, &named);
  CloseHandle(file);
  return read && given.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
         given.nFileIndexHigh == named.nFileIndexHigh && given.nFileIndexLow == named.nFileIndexLow;
}

[[noreturn]] void Grandchild(const wchar_t* self) {
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" spin";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &started)) {
    Write(stderr, "cannot start the grandchild\n");
    std::exit(1);
  }
  Write(stdout, std::to_string(started.dwProcessId) + "\n");
  Spin();
}

#endif

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** wide) {
  // A crash ends the program at once, without the system's report.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(Utf8(wide[i]));
#else
int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
#endif
  const std::string mode = args.size() > 1 ? args[1] : "";
  const auto number = [&](std::size_t at) { return args.size() > at ? std::stoull(args[at]) : 0ull; };
  if (mode == "args") {
    for (std::size_t i = 2; i < args.size(); ++i) Write(stdout, args[i] + "\n");
    return 0;
  }
  if (mode == "out") {
    Write(stdout, vxt::test::ChildPattern(number(2)));
    return 0;
  }
  if (mode == "err") {
    Write(stderr, vxt::test::ChildPattern(number(2)));
    Write(stdout, "done\n");
    return 0;
  }
  if (mode == "exit") return static_cast<int>(number(2));
  if (mode == "crash") {
#ifdef _WIN32
    volatile int* nowhere = nullptr;
    *nowhere = 1;
#else
    std::raise(SIGSEGV);
#endif
    return 1;
  }
  if (mode == "spin") {
#ifdef _WIN32
    Write(stdout, std::to_string(GetCurrentProcessId()) + "\n");
#else
    Write(stdout, std::to_string(getpid()) + "\n");
#endif
    Spin();
  }
  if (mode == "silent") {
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
  }
  if (mode == "allocate") Allocate();
#ifdef _WIN32
  if (mode == "shell-args") {
    int count = 0;
    wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 2; i < count; ++i) Write(stdout, Utf8(split[i]) + "\n");
    LocalFree(split);
    return 0;
  }
  if (mode == "handle" && argc > 3) {
    const auto handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(args[2])));
    Write(stdout, SameFile(handle, wide[3]) ? "inherited\n" : "not inherited\n");
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
      Write(stdout, std::string(TypeName(GetStdHandle(which))) + "\n");
    return 0;
  }
  if (mode == "grandchild") Grandchild(wide[0]);
#else
  if (mode == "descriptors") {
    DIR* listing = opendir("/proc/self/fd");
    if (!listing) return 1;
    std::string numbers;
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      numbers += name + (std::stoi(name) == dirfd(listing) ? "*\n" : "\n");
    }
    closedir(listing);
    Write(stdout, numbers);
    return 0;
  }
#endif
  Write(stderr, "unknown mode " + mode + "\n");
  return 2;
}
