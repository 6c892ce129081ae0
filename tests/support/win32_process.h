// Starting another program from a Windows test: its command line, its standard input held open until the
// test closes it, and what it wrote to its standard output and error.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vxt::test {

/// One argument quoted for a command line as the C runtime splits it again.
inline std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a double quote are doubled, and the quote escaped; elsewhere they stand as they are.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

/// A program started without a console, with pipes for its standard input, output and error; ended (killed if
/// need be) at destruction.
class ChildProcess {
 public:
  /// Starts program with args in folder cwd (empty: the test's own).
  ChildProcess(const std::filesystem::path& program, const std::vector<std::wstring>& args,
               const std::filesystem::path& cwd = {}) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
    if (!CreatePipe(&childIn, &in_, &inherit, 0) || !CreatePipe(&out_, &childOut, &inherit, 0) ||
        !CreatePipe(&err_, &childErr, &inherit, 0))
      return;
    // Only the child's ends are inherited.
    SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_, HANDLE_FLAG_INHERIT, 0);
    std::wstring commandLine = QuoteArgument(program.native());
    for (const std::wstring& a : args) commandLine += L" " + QuoteArgument(a);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = childIn;
    si.hStdOutput = childOut;
    si.hStdError = childErr;
    PROCESS_INFORMATION pi{};
    started_ = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                              cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
    CloseHandle(childIn);
    CloseHandle(childOut);
    CloseHandle(childErr);
    if (!started_) return;
    process_ = pi.hProcess;
    CloseHandle(pi.hThread);
  }
  ~ChildProcess() {
    if (process_) {
      if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 99);
      WaitForSingleObject(process_, INFINITE);
      CloseHandle(process_);
    }
    for (HANDLE h : {in_, out_, err_})
      if (h) CloseHandle(h);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// True when the program was started.
  bool started() const { return started_; }
  /// The program's process id; 0 when it was not started.
  DWORD id() const { return process_ ? GetProcessId(process_) : 0; }
  /// True when the program ends within ms milliseconds.
  bool EndsWithin(DWORD ms) const { return process_ && WaitForSingleObject(process_, ms) == WAIT_OBJECT_0; }
  /// The next line the program writes to its standard output, without its line end; empty at its end.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (::ReadFile(out_, &c, 1, &got, nullptr) && got == 1 && c != '\n')
      if (c != '\r') line += c;
    return line;
  }
  /// Closes the program's standard input: it reads the end of its input.
  void CloseInput() {
    if (in_) CloseHandle(in_);
    in_ = nullptr;
  }
  /// Ends the program at once, without any clean-up of its own.
  void Kill() {
    TerminateProcess(process_, 99);
    WaitForSingleObject(process_, INFINITE);
  }
  /// Waits for the program's end and collects the rest of its output; its exit status, or -1.
  int Wait() {
    std::thread errReader([this] { Drain(err_, err); });  // a full pipe of one stream must not stall the other
    Drain(out_, out);
    errReader.join();
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    return GetExitCodeProcess(process_, &code) ? static_cast<int>(code) : -1;
  }

  std::string out;  ///< the standard output that Wait collected
  std::string err;  ///< the standard error that Wait collected

 private:
  static void Drain(HANDLE h, std::string& into) {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
  }

  bool started_ = false;
  HANDLE process_ = nullptr;
  HANDLE in_ = nullptr;
  HANDLE out_ = nullptr;
  HANDLE err_ = nullptr;
};

}  // namespace vxt::test

#endif
