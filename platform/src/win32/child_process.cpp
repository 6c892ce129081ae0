// A child process on Windows: created suspended with only its three standard handles inherited, put in a job
// object of its own that holds its limits and ends everything in it, then let run. Its output and errors come
// through overlapped named pipes that one wait watches together with the process.
#include "platform/child_process.h"

#include "platform/files.h"
#include "system_reason.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

namespace vxt {

namespace {

constexpr size_t kErrorTailBytes = 4096;
constexpr DWORD kReadBlock = 65536;  // a pipe's worth
// The exit status that Kill gives the child and whatever it started.
constexpr UINT kKilledStatus = ERROR_PROCESS_ABORTED;
// How long the job's messages may lag behind the end of the child, when a processor time limit asks for them.
constexpr DWORD kJobMessagePatience = 2000;

/// A handle of the system's, closed when it goes.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~Handle() { Reset(); }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  HANDLE get() const { return handle_; }
  bool open() const { return handle_ != nullptr; }
  void Reset() {
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

/// What taking in a pipe's bytes without waiting gave.
enum class PipeRead { Data, Empty, Closed };

/// The parent's end of a pipe, read overlapped: one read is kept under way, and its event tells when it is done.
class PipeReader {
 public:
  PipeReader() = default;
  ~PipeReader() { Close(); }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  /// Takes over the pipe's end, opened for overlapped reading.
  void Adopt(Handle pipe) {
    pipe_ = std::move(pipe);
    event_ = Handle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event_.open()) pipe_.Reset();
  }
  bool open() const { return pipe_.open(); }
  /// Signalled when the read under way is done; only while pending().
  HANDLE event() const { return event_.get(); }
  bool pending() const { return pending_; }

  /// Appends the bytes of a finished read to into, or starts a read when none is under way.
  PipeRead Take(std::string& into) {
    if (!pipe_.open()) return PipeRead::Closed;
    DWORD got = 0;
    if (pending_) {
      if (!GetOverlappedResult(pipe_.get(), &overlapped_, &got, FALSE)) {
        if (GetLastError() == ERROR_IO_INCOMPLETE) return PipeRead::Empty;
        pending_ = false;
        return PipeRead::Closed;  // ERROR_BROKEN_PIPE: every writer has gone
      }
      pending_ = false;
      into.append(buffer_.data(), got);
      return PipeRead::Data;
    }
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.get();
    if (ReadFile(pipe_.get(), buffer_.data(), kReadBlock, nullptr, &overlapped_) ||
        GetLastError() == ERROR_IO_PENDING) {
      pending_ = true;
      return Take(into);
    }
    return PipeRead::Closed;
  }

  /// Stops the read under way and closes the pipe's end.
  void Close() {
    if (pending_) {
      DWORD got = 0;
      CancelIoEx(pipe_.get(), &overlapped_);
      GetOverlappedResult(pipe_.get(), &overlapped_, &got, TRUE);
      pending_ = false;
    }
    pipe_.Reset();
    event_.Reset();
  }

 private:
  Handle pipe_;
  Handle event_;
  OVERLAPPED overlapped_{};
  bool pending_ = false;
  std::string buffer_ = std::string(kReadBlock, '\0');
};

/// One argument quoted so that the C runtime and CommandLineToArgvW split it out again as it was: backslashes
/// stand for themselves except before a double quote, where they are doubled and the quote escaped.
std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');  // before the closing quote
  return quoted + L"\"";
}

/// The command line: the program's path in quotes (the runtime takes the first word as it stands, up to the
/// next quote, and a path holds none), then the arguments.
std::wstring CommandLine(const std::filesystem::path& program, const std::vector<NativeArgument>& arguments) {
  std::wstring line = L"\"" + program.native() + L"\"";
  for (const NativeArgument& argument : arguments) line += L" " + QuotedArgument(argument);
  return line;
}

/// A pipe from the child to this process: the child's end inheritable, this process's end overlapped.
struct Pipe {
  Handle parentEnd, childEnd;
};

/// The pipe, or nothing with the system's error code in error.
std::optional<Pipe> MakePipe(DWORD& error) {
  static std::atomic<unsigned> made{0};
  wchar_t name[96];
  std::swprintf(name, sizeof name / sizeof name[0], L"\\\\.\\pipe\\vxt-child-%lu-%u-%llu", GetCurrentProcessId(),
                made.fetch_add(1), static_cast<unsigned long long>(GetTickCount64()));
  // The first instance of its name, for this machine only: a pipe that someone else made is refused.
  Handle parentEnd(CreateNamedPipeW(name, PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                    PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                    0, kReadBlock, 0, nullptr));
  if (!parentEnd.open()) {
    error = GetLastError();
    return std::nullopt;
  }
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  Handle childEnd(
      CreateFileW(name, GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!childEnd.open()) {
    error = GetLastError();
    return std::nullopt;
  }
  return Pipe{std::move(parentEnd), std::move(childEnd)};
}

/// "exception 0xC0000005".
std::string ExceptionWhat(DWORD code) {
  char text[32];
  std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
  return text;
}

class WindowsChildProcess final : public ChildProcess {
 public:
  WindowsChildProcess(Handle process, Handle job, Handle port, Handle output, Handle errors,
                      const ChildLimits& limits)
      : process_(std::move(process)), job_(std::move(job)), port_(std::move(port)), limits_(limits) {
    id_ = GetProcessId(process_.get());
    output_.Adopt(std::move(output));
    errors_.Adopt(std::move(errors));
  }

  ~WindowsChildProcess() override {
    if (!end_) {
      Kill();
      Wait();
    }
  }

  ChildOutput Read(std::string& out, std::chrono::milliseconds timeout) override {
    if (!pending_.empty()) {
      const size_t n = std::min<size_t>(pending_.size(), kReadBlock);
      out.append(pending_, 0, n);
      pending_.erase(0, n);
      return ChildOutput::Data;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (!output_.open()) return ChildOutput::Ended;
      const PipeRead got = output_.Take(out);
      if (got == PipeRead::Data) {
        TakeErrors();
        return ChildOutput::Data;
      }
      if (got == PipeRead::Closed) {
        output_.Close();
        return ChildOutput::Ended;
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (!AwaitEvents(static_cast<DWORD>(std::max<std::int64_t>(0, left.count()))) &&
          std::chrono::steady_clock::now() >= deadline)
        return ChildOutput::Timeout;
    }
  }

  void Kill() override {
    if (end_ || killed_) return;
    killed_ = true;
    if (!TerminateJobObject(job_.get(), kKilledStatus)) TerminateProcess(process_.get(), kKilledStatus);
  }

  ChildEnd Wait() override {
    if (end_) return *end_;
    // Both streams are taken in while it runs, so that it never stops at a full pipe; once it and what it
    // started have ended, every writer has gone and both pipes close.
    for (;;) {
      while (output_.open()) {
        const PipeRead got = output_.Take(pending_);
        if (got == PipeRead::Closed) output_.Close();
        if (got != PipeRead::Data) break;
      }
      TakeErrors();
      if (exited_ && !output_.open() && !errors_.open()) break;
      AwaitEvents(INFINITE);
    }
    DWORD status = 0;
    GetExitCodeProcess(process_.get(), &status);
    end_ = EndOf(status);
    return *end_;
  }

  std::string ErrorTail() override {
    TakeErrors();
    return tail_;
  }

 private:
  /// Waits up to timeoutMs for output, errors or the child's end, and takes in the errors and the end; false when
  /// nothing came.
  bool AwaitEvents(DWORD timeoutMs) {
    TakeErrors();  // a read of the errors under way, so that they are watched too
    HANDLE watched[3];
    DWORD count = 0;
    if (output_.open() && output_.pending()) watched[count++] = output_.event();
    const DWORD errorsAt = count;
    if (errors_.open() && errors_.pending()) watched[count++] = errors_.event();
    const DWORD processAt = count;
    if (!exited_) watched[count++] = process_.get();
    if (count == 0) return true;
    const DWORD woke = WaitForMultipleObjects(count, watched, FALSE, timeoutMs);
    if (woke == WAIT_TIMEOUT || woke == WAIT_FAILED || woke >= WAIT_OBJECT_0 + count) return false;
    const DWORD which = woke - WAIT_OBJECT_0;
    if (which == errorsAt && errorsAt < processAt) TakeErrors();
    if (which == processAt && !exited_) {
      exited_ = true;
      // What it started ends with it: its pipes close once the last writer has gone.
      TerminateJobObject(job_.get(), kKilledStatus);
    }
    return true;
  }

  /// Takes in what the error pipe holds, keeping the last kErrorTailBytes.
  void TakeErrors() {
    while (errors_.open()) {
      const PipeRead got = errors_.Take(tail_);
      if (tail_.size() > kErrorTailBytes) tail_.erase(0, tail_.size() - kErrorTailBytes);
      if (got == PipeRead::Closed) errors_.Close();
      if (got != PipeRead::Data) break;
    }
  }

  /// Whether the job ended the child for its processor time: the job posts a message of it before the child's
  /// end, and one of the end itself, which is waited for.
  bool UsedUpProcessorTime(DWORD status) {
    if (limits_.cpuSeconds == 0) return false;
    bool usedUp = false;
    const ULONGLONG until = GetTickCount64() + kJobMessagePatience;
    for (;;) {
      DWORD message = 0;
      ULONG_PTR key = 0;
      LPOVERLAPPED detail = nullptr;
      const ULONGLONG now = GetTickCount64();
      const DWORD patience = now < until ? static_cast<DWORD>(until - now) : 0;
      if (!GetQueuedCompletionStatus(port_.get(), &message, &key, &detail, patience)) break;
      if (static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(detail)) != id_) continue;
      if (message == JOB_OBJECT_MSG_END_OF_PROCESS_TIME) usedUp = true;
      if (message == JOB_OBJECT_MSG_EXIT_PROCESS || message == JOB_OBJECT_MSG_ABNORMAL_EXIT_PROCESS) break;
    }
    if (usedUp) return true;
    // Without the message: the status that the job gives, after a user time that reached the limit.
    FILETIME created, exited, kernel, user;
    if (status != ERROR_NOT_ENOUGH_QUOTA || !GetProcessTimes(process_.get(), &created, &exited, &kernel, &user))
      return false;
    const ULONGLONG userTime = (static_cast<ULONGLONG>(user.dwHighDateTime) << 32) | user.dwLowDateTime;
    return userTime >= static_cast<ULONGLONG>(limits_.cpuSeconds) * 10'000'000;
  }

  ChildEnd EndOf(DWORD status) {
    const auto code = static_cast<std::uint32_t>(status);
    if (UsedUpProcessorTime(status))
      return {ChildEnd::Kind::CpuLimit, code, "processor time used up (" + std::to_string(limits_.cpuSeconds) + " s)"};
    if (killed_ && status == kKilledStatus) return {ChildEnd::Kind::Killed, code, "killed"};
    if (status >= 0xC0000000u) return {ChildEnd::Kind::Crashed, code, ExceptionWhat(status)};
    return {ChildEnd::Kind::Exited, code, "exit status " + std::to_string(code)};
  }

  Handle process_;
  Handle job_;   // ends everything in it when closed
  Handle port_;  // the job's messages
  DWORD id_ = 0;
  PipeReader output_;
  PipeReader errors_;
  ChildLimits limits_;
  std::string pending_;  // output taken in by Wait, handed out by Read
  std::string tail_;
  bool exited_ = false;
  bool killed_ = false;
  std::optional<ChildEnd> end_;
};

std::string CannotStart(const std::filesystem::path& program, const std::string& reason) {
  return "cannot start " + PathText(program) + ": " + reason;
}

/// The job that the child runs in: its limits, the end of everything in it when its last handle closes, and its
/// messages sent to port; or none, with the system's error code in error.
Handle MakeJob(const ChildLimits& limits, HANDLE port, DWORD& error) {
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job.open()) {
    error = GetLastError();
    return job;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
  limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (limits.memoryBytes > 0) {
    limit.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limit.ProcessMemoryLimit = static_cast<SIZE_T>(limits.memoryBytes);
  }
  if (limits.cpuSeconds > 0) {
    limit.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_TIME;
    limit.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart =
        static_cast<LONGLONG>(limits.cpuSeconds) * 10'000'000;  // in 100 ns
  }
  JOBOBJECT_ASSOCIATE_COMPLETION_PORT messages{job.get(), port};
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limit, sizeof limit) ||
      !SetInformationJobObject(job.get(), JobObjectAssociateCompletionPortInformation, &messages, sizeof messages)) {
    error = GetLastError();
    job.Reset();
  }
  return job;
}

/// The attribute list that names the only handles the child inherits.
class InheritedHandles {
 public:
  explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      error_ = GetLastError();
      return;
    }
    list_ = list;
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      error_ = GetLastError();
      Release();
    }
  }
  ~InheritedHandles() { Release(); }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;

  /// The list; null when it could not be made.
  LPPROC_THREAD_ATTRIBUTE_LIST list() const { return list_; }
  /// Why the list could not be made.
  DWORD error() const { return error_; }

 private:
  void Release() {
    if (list_) DeleteProcThreadAttributeList(list_);
    list_ = nullptr;
  }

  std::vector<HANDLE> handles_;
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  DWORD error_ = 0;
};

}  // namespace

Expected<std::unique_ptr<ChildProcess>, std::string> StartChildProcess(const std::filesystem::path& program,
                                                                       const std::vector<NativeArgument>& arguments,
                                                                       const ChildLimits& limits) {
  if (!program.is_absolute()) return CannotStart(program, "not an absolute path");
  for (const NativeArgument& argument : arguments)
    if (argument.find(L'\0') != NativeArgument::npos) return CannotStart(program, "an argument holds a zero byte");
  const auto systemError = [&](DWORD code) { return CannotStart(program, win32::SystemReason(code)); };

  DWORD error = 0;
  std::optional<Pipe> output = MakePipe(error);
  if (!output) return systemError(error);
  std::optional<Pipe> errors = MakePipe(error);
  if (!errors) return systemError(error);
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!input.open()) return systemError(GetLastError());
  Handle port(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
  if (!port.open()) return systemError(GetLastError());
  Handle job = MakeJob(limits, port.get(), error);
  if (!job.open()) return systemError(error);
  InheritedHandles inherited({input.get(), output->childEnd.get(), errors->childEnd.get()});
  if (!inherited.list()) return systemError(inherited.error());

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = output->childEnd.get();
  startup.StartupInfo.hStdError = errors->childEnd.get();
  startup.lpAttributeList = inherited.list();
  std::wstring commandLine = CommandLine(program, arguments);
  PROCESS_INFORMATION started{};
  // Suspended until it is in its job: it starts nothing, and takes nothing, outside its limits.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                      nullptr, nullptr, &startup.StartupInfo, &started))
    return systemError(GetLastError());
  Handle process(started.hProcess), thread(started.hThread);
  if (!AssignProcessToJobObject(job.get(), process.get())) {
    error = GetLastError();
    TerminateProcess(process.get(), kKilledStatus);
    WaitForSingleObject(process.get(), INFINITE);
    return systemError(error);
  }
  if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
    error = GetLastError();
    TerminateJobObject(job.get(), kKilledStatus);
    WaitForSingleObject(process.get(), INFINITE);
    return systemError(error);
  }
  return std::unique_ptr<ChildProcess>(std::make_unique<WindowsChildProcess>(
      std::move(process), std::move(job), std::move(port), std::move(output->parentEnd),
      std::move(errors->parentEnd), limits));
}

}  // namespace vxt
