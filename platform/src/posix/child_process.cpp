// A child process on Linux: forked and executed by one thread of the process's own, its limits set with
// setrlimit, its output read through pipes that poll watches together with a descriptor of the process itself.
#include "platform/child_process.h"

#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

extern char** environ;

namespace vxt {

namespace {

constexpr size_t kErrorTailBytes = 4096;
constexpr size_t kReadBlock = 65536;  // a pipe's worth
// Without a process descriptor (a kernel before 5.3) the end of the child is looked for this often.
constexpr int kExitCheckMs = 50;

/// A file descriptor, closed when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

/// What one read of a pipe without waiting gave.
enum class PipeRead { Data, Empty, Closed };

/// Reads what the pipe holds now (up to a pipe's worth) and appends it to into.
PipeRead ReadAvailable(int fd, std::string& into) {
  char buffer[kReadBlock];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      return PipeRead::Data;
    }
    if (n == 0) return PipeRead::Closed;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? PipeRead::Empty : PipeRead::Closed;
  }
}

/// "signal 11 (Segmentation fault)".
std::string SignalWhat(int signal) {
  const char* description = sigdescr_np(signal);
  std::string what = "signal " + std::to_string(signal);
  return description ? what + " (" + description + ")" : what;
}

/// Everything the child needs between fork and exec, made before the fork: the child may only make
/// async-signal-safe calls, and so allocates nothing.
struct Launch {
  const char* program = nullptr;
  std::vector<char*> argv;
  char** environment = nullptr;
  pid_t parent = 0;
  int input = -1;   // /dev/null
  int output = -1;  // the write end of the output pipe
  int errors = -1;  // the write end of the error pipe
  int report = -1;  // the write end of the pipe that tells a failure before exec
  unsigned closeUpTo = 0;
  std::optional<rlimit> memory;
  std::optional<rlimit> cpu;
};

/// The child's side of the fork: its standard streams, no other descriptor, its limits, then the program. Tells
/// the errno of a failed step through the report pipe and ends.
[[noreturn]] void FailBeforeExec(int report) {
  const int error = errno;
  const ssize_t ignored = ::write(report, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

[[noreturn]] void RunChild(const Launch& launch) {
  int report = launch.report;
  const auto fail = [&report] { FailBeforeExec(report); };
  // A signal that the caller ignores stays ignored across exec; the child starts with the defaults, nothing
  // blocked (the forking thread blocks everything, so no handler of the caller's runs here).
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &standard, nullptr);
  // The child dies with the process; if the process died before this line, the child has been handed over.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail();
  if (::getppid() != launch.parent) ::_exit(127);
  if (::dup2(launch.input, 0) < 0 || ::dup2(launch.output, 1) < 0 || ::dup2(launch.errors, 2) < 0) fail();
  if (report != 3) {
    if (::dup2(report, 3) < 0) fail();
    report = 3;
  }
  if (::fcntl(report, F_SETFD, FD_CLOEXEC) != 0) fail();
  if (::close_range(4, ~0U, 0) != 0) {
    for (unsigned fd = 4; fd < launch.closeUpTo; ++fd) ::close(static_cast<int>(fd));
  }
  if (launch.memory && ::setrlimit(RLIMIT_AS, &*launch.memory) != 0) fail();
  if (launch.cpu && ::setrlimit(RLIMIT_CPU, &*launch.cpu) != 0) fail();
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(launch.program, launch.argv.data(), launch.environment);
  FailBeforeExec(report);
}

/// The one thread that forks every child. A child's parent-death signal comes when the thread that forked it
/// ends, not the process: a child started by a worker thread would die with that thread. This one lives as long
/// as the process, with every signal blocked.
class Forker {
 public:
  /// The process's forker; made at its first use and never destroyed (its thread outlives static destruction).
  static Forker& Instance() {
    static Forker* forker = new Forker;
    return *forker;
  }

  /// Forks a child that runs launch; its process id, or -1 with errno set.
  pid_t Fork(const Launch& launch) {
    std::lock_guard caller(callers_);
    std::unique_lock lock(mutex_);
    request_ = &launch;
    changed_.notify_all();
    changed_.wait(lock, [&] { return request_ == nullptr; });
    errno = error_;
    return child_;
  }

 private:
  Forker() { std::thread([this] { Serve(); }).detach(); }

  void Serve() {
    sigset_t all;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return request_ != nullptr; });
      child_ = ::fork();
      if (child_ == 0) RunChild(*request_);
      error_ = errno;
      request_ = nullptr;
      changed_.notify_all();
    }
  }

  std::mutex callers_;  // one fork at a time
  std::mutex mutex_;
  std::condition_variable changed_;
  const Launch* request_ = nullptr;
  pid_t child_ = -1;
  int error_ = 0;
};

/// A limit for the child: the value asked for, never above what this process may set.
rlimit LimitOf(int resource, rlim_t soft, rlim_t hard) {
  rlimit current{};
  ::getrlimit(resource, &current);
  return rlimit{std::min(soft, current.rlim_max), std::min(hard, current.rlim_max)};
}

/// Moves a descriptor above the standard ones (a process without standard streams gets 0 to 2 from pipe2),
/// so that the child's dup2 onto 0, 1 and 2 never overwrites one it still needs.
bool AboveStandard(Descriptor& fd) {
  if (fd.get() > 2) return true;
  const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
  if (moved < 0) return false;
  fd = Descriptor(moved);
  return true;
}

/// A descriptor that poll finds readable once the process has ended (Linux 5.3); none on an older kernel.
Descriptor OpenProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  // Called by its number: the C library of some systems declares it without C linkage.
  return Descriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
  (void)pid;
  return Descriptor();
#endif
}

struct Pipe {
  Descriptor read, write;
};

std::optional<Pipe> MakePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  Pipe pipe{Descriptor(ends[0]), Descriptor(ends[1])};
  if (!AboveStandard(pipe.read) || !AboveStandard(pipe.write)) return std::nullopt;
  return pipe;
}

class PosixChildProcess final : public ChildProcess {
 public:
  PosixChildProcess(pid_t pid, Descriptor output, Descriptor errors, const ChildLimits& limits)
      : pid_(pid), output_(std::move(output)), errors_(std::move(errors)), limits_(limits) {
    process_ = OpenProcessDescriptor(pid);
  }

  ~PosixChildProcess() override {
    if (!end_) {
      Kill();
      Wait();
    }
  }

  ChildOutput Read(std::string& out, std::chrono::milliseconds timeout) override {
    if (!pending_.empty()) {
      const size_t n = std::min(pending_.size(), kReadBlock);
      out.append(pending_, 0, n);
      pending_.erase(0, n);
      return ChildOutput::Data;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (!output_.open()) return ChildOutput::Ended;
      const PipeRead got = ReadAvailable(output_.get(), out);
      if (got == PipeRead::Data) {
        TakeErrors();
        return ChildOutput::Data;
      }
      // Once the child has ended, all it wrote is in the pipe: an empty pipe is the end of its output, even
      // while a process it started keeps the pipe open.
      if (got == PipeRead::Closed || exited_) {
        output_.Reset();
        return ChildOutput::Ended;
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (!AwaitEvents(static_cast<int>(std::max<std::int64_t>(0, left.count()))) &&
          std::chrono::steady_clock::now() >= deadline)
        return ChildOutput::Timeout;
    }
  }

  void Kill() override {
    if (end_ || killed_) return;
    ::kill(pid_, SIGKILL);  // the child is not reaped before Wait: its process id is still its own
    killed_ = true;
  }

  ChildEnd Wait() override {
    if (end_) return *end_;
    // Its output is taken in while it runs, so that it never stops at a full pipe.
    while (!exited_) {
      if (output_.open()) {
        const PipeRead got = ReadAvailable(output_.get(), pending_);
        if (got == PipeRead::Closed) output_.Reset();
        if (got == PipeRead::Data) continue;
      }
      AwaitEvents(-1);
    }
    while (output_.open() && ReadAvailable(output_.get(), pending_) == PipeRead::Data) {
    }
    output_.Reset();
    TakeErrors();
    errors_.Reset();
    int status = 0;
    rusage usage{};
    while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    process_.Reset();
    end_ = EndOf(status, usage);
    return *end_;
  }

  std::string ErrorTail() override {
    TakeErrors();
    return tail_;
  }

 private:
  /// Waits up to timeoutMs (-1: without end) for output, errors or the child's end, and takes in the errors and
  /// the end; false when nothing came.
  bool AwaitEvents(int timeoutMs) {
    pollfd watched[3];
    nfds_t count = 0;
    const auto watch = [&](const Descriptor& fd) {
      if (fd.open()) watched[count++] = pollfd{fd.get(), POLLIN, 0};
    };
    watch(output_);
    watch(errors_);
    const bool byDescriptor = process_.open() && !exited_;
    if (byDescriptor) watch(process_);
    if (!byDescriptor && !exited_ && (timeoutMs < 0 || timeoutMs > kExitCheckMs)) timeoutMs = kExitCheckMs;
    const int ready = ::poll(watched, count, timeoutMs);
    if (ready < 0) return errno == EINTR;
    for (nfds_t i = 0; i < count; ++i) {
      if (watched[i].revents == 0) continue;
      if (watched[i].fd == errors_.get()) TakeErrors();
      if (byDescriptor && watched[i].fd == process_.get()) exited_ = true;
    }
    if (!byDescriptor && !exited_) exited_ = HasEnded();
    return ready > 0;
  }

  /// Without a process descriptor: whether the child has ended, without reaping it.
  bool HasEnded() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
  }

  /// Takes in what the error pipe holds, keeping the last kErrorTailBytes.
  void TakeErrors() {
    while (errors_.open()) {
      const PipeRead got = ReadAvailable(errors_.get(), tail_);
      if (tail_.size() > kErrorTailBytes) tail_.erase(0, tail_.size() - kErrorTailBytes);
      if (got == PipeRead::Closed) errors_.Reset();
      if (got != PipeRead::Data) break;
    }
  }

  ChildEnd EndOf(int status, const rusage& usage) const {
    if (WIFEXITED(status)) {
      const int code = WEXITSTATUS(status);
      return {ChildEnd::Kind::Exited, static_cast<std::uint32_t>(code), "exit status " + std::to_string(code)};
    }
    const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    const auto code = static_cast<std::uint32_t>(signal);
    if (killed_ && signal == SIGKILL) return {ChildEnd::Kind::Killed, code, "killed"};
    // The soft limit sends SIGXCPU; a child that ignores it meets SIGKILL at the hard limit.
    const long cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec;
    if (limits_.cpuSeconds > 0 &&
        (signal == SIGXCPU || (signal == SIGKILL && cpuSeconds >= static_cast<long>(limits_.cpuSeconds))))
      return {ChildEnd::Kind::CpuLimit, code,
              "processor time used up (" + std::to_string(limits_.cpuSeconds) + " s)"};
    return {ChildEnd::Kind::Crashed, code, SignalWhat(signal)};
  }

  pid_t pid_;
  Descriptor output_;
  Descriptor errors_;
  Descriptor process_;  // readable once the child has ended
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

}  // namespace

Expected<std::unique_ptr<ChildProcess>, std::string> StartChildProcess(const std::filesystem::path& program,
                                                                       const std::vector<NativeArgument>& arguments,
                                                                       const ChildLimits& limits) {
  if (!program.is_absolute()) return CannotStart(program, "not an absolute path");
  for (const NativeArgument& argument : arguments)
    if (argument.find('\0') != NativeArgument::npos) return CannotStart(program, "an argument holds a zero byte");
  const auto systemError = [&] { return CannotStart(program, std::generic_category().message(errno)); };

  std::optional<Pipe> output = MakePipe(), errors = MakePipe(), report = MakePipe();
  if (!output || !errors || !report) return systemError();
  Descriptor input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!input.open() || !AboveStandard(input)) return systemError();

  std::string programText = program.native();
  std::vector<std::string> argumentTexts(arguments.begin(), arguments.end());
  Launch launch;
  launch.program = programText.c_str();
  launch.argv.push_back(programText.data());
  for (std::string& argument : argumentTexts) launch.argv.push_back(argument.data());
  launch.argv.push_back(nullptr);
  launch.environment = environ;
  launch.parent = ::getpid();
  launch.input = input.get();
  launch.output = output->write.get();
  launch.errors = errors->write.get();
  launch.report = report->write.get();
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  launch.closeUpTo = static_cast<unsigned>(std::min<rlim_t>(files.rlim_cur, 1u << 20));
  if (limits.memoryBytes > 0) launch.memory = LimitOf(RLIMIT_AS, limits.memoryBytes, limits.memoryBytes);
  // The hard limit a little above the soft one: SIGXCPU, which tells the limit, comes first.
  if (limits.cpuSeconds > 0) launch.cpu = LimitOf(RLIMIT_CPU, limits.cpuSeconds, limits.cpuSeconds + 2);

  const pid_t pid = Forker::Instance().Fork(launch);
  if (pid < 0) return systemError();
  input.Reset();
  output->write.Reset();
  errors->write.Reset();
  report->write.Reset();

  // The report pipe closes at exec; a failure before it sends its errno first.
  int error = 0;
  ssize_t got = 0;
  while ((got = ::read(report->read.get(), &error, sizeof error)) < 0 && errno == EINTR) {
  }
  if (got > 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return CannotStart(program, std::generic_category().message(error));
  }
  for (const Descriptor* end : {&output->read, &errors->read})
    ::fcntl(end->get(), F_SETFL, ::fcntl(end->get(), F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<ChildProcess>(
      std::make_unique<PosixChildProcess>(pid, std::move(output->read), std::move(errors->read), limits));
}

}  // namespace vxt
