// A child process under limits, on both systems: its arguments, its output and the tail of its errors, the way
// it ended, its limits, what it inherits, and that no child outlives its object.
#include "platform/child_process.h"

#include "child_pattern.h"
#include "platform/files.h"
#include "support/test_support.h"
#include "support/under_wine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vxt {
namespace {

using namespace std::chrono_literals;
using Kind = ChildEnd::Kind;

/// The test's child program, by its full path.
std::filesystem::path ChildProgram() { return std::filesystem::path(VXT_CHILD_PROGRAM).make_preferred(); }

/// An argument of UTF-8 text in the system's own form.
NativeArgument Native(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end())).native();
}

std::vector<NativeArgument> Natives(const std::vector<std::string>& texts) {
  std::vector<NativeArgument> natives;
  for (const std::string& text : texts) natives.push_back(Native(text));
  return natives;
}

/// The child program started with the mode and arguments given.
std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& arguments, const ChildLimits& limits = {}) {
  auto started = StartChildProcess(ChildProgram(), Natives(arguments), limits);
  if (!started) ADD_FAILURE() << started.error();
  return started ? std::move(started.value()) : nullptr;
}

/// All the child's output up to its end; fails when nothing comes for half a minute.
std::string ReadToEnd(ChildProcess& child) {
  std::string out;
  for (;;) {
    const ChildOutput got = child.Read(out, 30s);
    if (got == ChildOutput::Ended) return out;
    if (got == ChildOutput::Timeout) {
      ADD_FAILURE() << "no output for 30 s after " << out.size() << " bytes";
      return out;
    }
  }
}

/// The first line of the child's output, without its line end.
std::string ReadLine(ChildProcess& child) {
  std::string out;
  while (out.find('\n') == std::string::npos)
    if (child.Read(out, 30s) != ChildOutput::Data) break;
  return out.substr(0, out.find('\n'));
}

/// The lines of a text, each without its line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

/// A process of the system by its id, to see that it has gone.
class ProcessWatch {
 public:
  explicit ProcessWatch(const std::string& id) : id_(std::stoul(id)) {
#ifdef _WIN32
    handle_ = OpenProcess(SYNCHRONIZE, FALSE, id_);
#endif
  }
  ~ProcessWatch() {
#ifdef _WIN32
    if (handle_) CloseHandle(handle_);
#endif
  }
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  /// True when the process runs (on Linux a zombie, not yet reaped, counts as running).
  bool Runs() const {
#ifdef _WIN32
    return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT;
#else
    return ::kill(static_cast<pid_t>(id_), 0) == 0;
#endif
  }
  /// True when the process has ended within the time given (the system ends a process of a job as it likes).
  bool EndsWithin(std::chrono::milliseconds time) const {
#ifdef _WIN32
    return !handle_ || WaitForSingleObject(handle_, static_cast<DWORD>(time.count())) == WAIT_OBJECT_0;
#else
    (void)time;
    return !Runs();
#endif
  }

 private:
  unsigned long id_;
#ifdef _WIN32
  HANDLE handle_ = nullptr;
#endif
};

TEST(ChildProcessTest, ArgumentsArriveAsGiven) {
  const std::vector<std::string> arguments = {
      "plain", "two words", "tab\there", "", "quote\"inside", "\"", "\"\"", "back\\slash", "trailing\\",
      "trailing\\ space ", "\\\"", "a\\\\\"b", "\\\\server\\share\\", "  ", "-x", "ünïcödé € 中文 \xF0\x9F\x98\x80",
  };
  std::vector<std::string> modes = {"args"};
#ifdef _WIN32
  modes.push_back("shell-args");  // the other way that Windows programs split their command line
#endif
  for (const std::string& mode : modes) {
    std::vector<std::string> call = {mode};
    call.insert(call.end(), arguments.begin(), arguments.end());
    auto child = Start(call);
    ASSERT_TRUE(child);
    const std::string out = ReadToEnd(*child);
    EXPECT_THAT(Lines(out), ::testing::ElementsAreArray(arguments)) << mode;
    EXPECT_EQ(child->Wait().kind, Kind::Exited) << mode;
  }
}

TEST(ChildProcessTest, NoArgumentsAtAll) {
  auto child = Start({"args"});
  ASSERT_TRUE(child);
  EXPECT_EQ(ReadToEnd(*child), "");
}

TEST(ChildProcessTest, OutputComesWholeInPiecesThenEnds) {
  constexpr size_t kBytes = 3 << 20;
  auto child = Start({"out", std::to_string(kBytes)});
  ASSERT_TRUE(child);
  std::string out;
  size_t pieces = 0;
  ChildOutput got;
  while ((got = child->Read(out, 30s)) == ChildOutput::Data) ++pieces;
  EXPECT_EQ(got, ChildOutput::Ended);
  EXPECT_TRUE(out == test::ChildPattern(kBytes)) << out.size() << " bytes";
  EXPECT_GT(pieces, 1u);
  // The end stays the end.
  EXPECT_EQ(child->Read(out, 0ms), ChildOutput::Ended);
  EXPECT_EQ(out.size(), kBytes);
}

TEST(ChildProcessTest, WaitTakesInTheOutputThatReadHandsOutAfterwards) {
  // More than a pipe holds: a Wait that left the output alone would wait for ever.
  constexpr size_t kBytes = 1 << 20;
  auto child = Start({"out", std::to_string(kBytes)});
  ASSERT_TRUE(child);
  EXPECT_EQ(child->Wait().kind, Kind::Exited);
  EXPECT_TRUE(ReadToEnd(*child) == test::ChildPattern(kBytes));
}

TEST(ChildProcessTest, ExitStatusIsToldTheSameOnEveryCall) {
  for (const unsigned status : {0u, 3u, 255u}) {
    auto child = Start({"exit", std::to_string(status)});
    ASSERT_TRUE(child);
    for (int call = 0; call < 2; ++call) {
      const ChildEnd end = child->Wait();
      EXPECT_EQ(end.kind, Kind::Exited) << status;
      EXPECT_EQ(end.code, status);
      EXPECT_EQ(end.what, "exit status " + std::to_string(status));
    }
    child->Kill();  // nothing, once it has ended
    EXPECT_EQ(child->Wait().kind, Kind::Exited);
  }
}

TEST(ChildProcessTest, ErrorOutputKeepsItsLastBytesAndNeverStallsTheChild) {
  struct Case {
    size_t written;
    size_t kept;
  };
  for (const Case c : {Case{0, 0}, Case{100, 100}, Case{4096, 4096}, Case{4097, 4096}, Case{3 << 20, 4096}}) {
    auto child = Start({"err", std::to_string(c.written)});
    ASSERT_TRUE(child);
    EXPECT_EQ(ReadToEnd(*child), "done\n") << c.written;
    EXPECT_EQ(child->Wait().kind, Kind::Exited) << c.written;
    const std::string all = test::ChildPattern(c.written);
    const std::string tail = child->ErrorTail();
    EXPECT_TRUE(tail == all.substr(all.size() - c.kept)) << c.written << " written, " << tail.size() << " kept";
  }
}

TEST(ChildProcessTest, ErrorOutputIsTakenInWhileOnlyWaitRuns) {
  auto child = Start({"err", std::to_string(1 << 20)});
  ASSERT_TRUE(child);
  EXPECT_EQ(child->Wait().kind, Kind::Exited);
  const std::string all = test::ChildPattern(1 << 20);
  EXPECT_TRUE(child->ErrorTail() == all.substr(all.size() - 4096));
}

TEST(ChildProcessTest, ACrashIsToldWithItsCause) {
  auto child = Start({"crash"});
  ASSERT_TRUE(child);
  const ChildEnd end = child->Wait();
  EXPECT_EQ(end.kind, Kind::Crashed);
#ifdef _WIN32
  EXPECT_EQ(end.code, 0xC0000005u);
  EXPECT_EQ(end.what, "exception 0xC0000005");
#else
  EXPECT_EQ(end.code, static_cast<unsigned>(SIGSEGV));
  EXPECT_EQ(end.what, "signal 11 (Segmentation fault)");
#endif
}

TEST(ChildProcessTest, KillEndsTheChildAtOnce) {
  auto child = Start({"spin"});
  ASSERT_TRUE(child);
  const ProcessWatch process(ReadLine(*child));
  ASSERT_TRUE(process.Runs());
  child->Kill();
  const ChildEnd end = child->Wait();
  EXPECT_EQ(end.kind, Kind::Killed) << end.what;
  EXPECT_TRUE(process.EndsWithin(30s));
  EXPECT_EQ(child->Wait().kind, Kind::Killed);
  child->Kill();
  std::string out;
  EXPECT_EQ(child->Read(out, 0ms), ChildOutput::Ended);
}

TEST(ChildProcessTest, NoChildOutlivesItsObject) {
  for (const bool waitedFor : {false, true}) {
    auto child = Start({"spin"});
    ASSERT_TRUE(child);
    const ProcessWatch process(ReadLine(*child));
    ASSERT_TRUE(process.Runs());
    if (waitedFor) child->Kill();
    child.reset();
    EXPECT_TRUE(process.EndsWithin(30s)) << waitedFor;
  }
}

TEST(ChildProcessTest, ReadTimesOutWhileTheChildIsSilent) {
  auto child = Start({"silent"});
  ASSERT_TRUE(child);
  std::string out = "kept";
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(child->Read(out, 200ms), ChildOutput::Timeout);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 200ms);
  EXPECT_EQ(child->Read(out, 0ms), ChildOutput::Timeout);
  EXPECT_EQ(out, "kept");
  child->Kill();
  EXPECT_EQ(child->Read(out, 30s), ChildOutput::Ended);
  EXPECT_EQ(child->Wait().kind, Kind::Killed);
}

TEST(ChildProcessTest, UsedUpProcessorTimeIsTold) {
#ifdef _WIN32
  if (test::UnderWine()) GTEST_SKIP() << "Wine does not enforce a job's processor time limit";
#endif
  auto child = Start({"spin"}, ChildLimits{0, 1});
  ASSERT_TRUE(child);
  // A limit that is not kept would leave it spinning: it is given a minute for its second.
  std::string out;
  ChildOutput got;
  while ((got = child->Read(out, 60s)) == ChildOutput::Data) {
  }
  EXPECT_EQ(got, ChildOutput::Ended) << "still spinning after a minute";
  if (got != ChildOutput::Ended) child->Kill();
  const ChildEnd end = child->Wait();
  EXPECT_EQ(end.kind, Kind::CpuLimit) << end.what;
  EXPECT_EQ(end.what, "processor time used up (1 s)");
}

TEST(ChildProcessTest, MemoryBeyondTheLimitIsRefused) {
#ifdef _WIN32
  if (test::UnderWine()) GTEST_SKIP() << "Wine does not enforce a job's memory limit";
#endif
  auto child = Start({"allocate"}, ChildLimits{256u << 20, 0});
  ASSERT_TRUE(child);
  const ChildEnd end = child->Wait();
#ifdef _WIN32
  EXPECT_EQ(end.kind, Kind::Exited) << end.what;  // abort's exit status
  EXPECT_EQ(end.code, 3u);
#else
  EXPECT_EQ(end.kind, Kind::Crashed) << end.what;
  EXPECT_EQ(end.what, "signal 6 (Aborted)");
#endif
  const std::string tail = child->ErrorTail();
#ifdef _WIN32
  // The C runtime's abort may add words of its own.
  EXPECT_THAT(tail, ::testing::StartsWith("out of memory after "));
#else
  EXPECT_THAT(tail, ::testing::MatchesRegex("out of memory after [0-9]+ MiB\n"));
#endif
  // Refused at the limit, not at the end of the machine's memory.
  const std::string prefix = "out of memory after ";
  if (tail.starts_with(prefix)) {
    EXPECT_LE(std::stoul(tail.substr(prefix.size())), 256u) << tail;
  }
}

TEST(ChildProcessTest, LimitsWellAboveTheNeedLeaveTheChildAlone) {
  auto child = Start({"out", "1000"}, ChildLimits{std::uint64_t{2} << 30, 60});
  ASSERT_TRUE(child);
  EXPECT_EQ(ReadToEnd(*child).size(), 1000u);
  EXPECT_EQ(child->Wait().what, "exit status 0");
}

TEST(ChildProcessTest, StartFailuresAreToldInTheSystemsWords) {
  test::ScratchDir scratch;
  const std::filesystem::path missing = scratch.path() / "no-such-program";
  auto notThere = StartChildProcess(missing, {}, {});
  ASSERT_FALSE(notThere);
  const std::string prefix = "cannot start " + PathText(missing) + ": ";
  EXPECT_THAT(notThere.error(), ::testing::StartsWith(prefix));
#ifdef _WIN32
  EXPECT_GT(notThere.error().size(), prefix.size());
#else
  EXPECT_EQ(notThere.error(), prefix + "No such file or directory");
#endif
  auto relative = StartChildProcess("tests/child_program", {}, {});
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error(), "cannot start tests/child_program: not an absolute path");
}

#ifdef _WIN32

TEST(ChildProcessTest, OnlyTheStandardHandlesAreInherited) {
  test::ScratchDir scratch;
  const std::filesystem::path file = scratch.path() / "open.txt";
  test::WriteFile(file, "x");
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE open = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, &inheritable,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  auto started = StartChildProcess(
      ChildProgram(), {L"handle", std::to_wstring(reinterpret_cast<std::uintptr_t>(open)), file.native()}, {});
  ASSERT_TRUE(started) << started.error();
  const std::string out = ReadToEnd(*started.value());
  CloseHandle(open);
  EXPECT_THAT(Lines(out), ::testing::ElementsAre("not inherited", "character device", "pipe", "pipe"));
}

TEST(ChildProcessTest, KillEndsTheProcessesTheChildStarted) {
  auto child = Start({"grandchild"});
  ASSERT_TRUE(child);
  const ProcessWatch grandchild(ReadLine(*child));
  ASSERT_TRUE(grandchild.Runs());
  child->Kill();
  EXPECT_TRUE(grandchild.EndsWithin(30s));  // by Kill itself, before any Wait
  EXPECT_EQ(child->Wait().kind, Kind::Killed);
}

#else

TEST(ChildProcessTest, OnlyTheStandardDescriptorsAreInherited) {
  test::ScratchDir scratch;
  const std::filesystem::path file = scratch.path() / "open.txt";
  test::WriteFile(file, "x");
  const int open = ::open(file.c_str(), O_RDONLY);  // without O_CLOEXEC: exec alone would pass it on
  ASSERT_GE(open, 0);
  auto child = Start({"descriptors"});
  ::close(open);
  ASSERT_TRUE(child);
  std::vector<std::string> numbers = Lines(ReadToEnd(*child));
  std::erase_if(numbers, [](const std::string& n) { return n.ends_with('*'); });  // the listing's own
  EXPECT_THAT(numbers, ::testing::ElementsAre("0", "1", "2"));
}

TEST(ChildProcessTest, ProgramsThatCannotRunAreRefused) {
  test::ScratchDir scratch;
  const std::filesystem::path plain = scratch.path() / "plain.txt";
  test::WriteFile(plain, "#!/bin/sh\nexit 0\n");
  ::chmod(plain.c_str(), 0644);
  struct Case {
    std::filesystem::path program;
    std::string reason;
  };
  for (const Case& c : {Case{plain, "Permission denied"}, Case{scratch.path(), "Permission denied"},
                        Case{plain / "below", "Not a directory"}}) {
    auto started = StartChildProcess(c.program, {}, {});
    ASSERT_FALSE(started) << c.program;
    EXPECT_EQ(started.error(), "cannot start " + PathText(c.program) + ": " + c.reason);
  }
}

TEST(ChildProcessTest, AChildOutlivesTheThreadThatStartedIt) {
  std::unique_ptr<ChildProcess> child;
  std::thread([&] { child = Start({"silent"}); }).join();
  ASSERT_TRUE(child);
  std::string out;
  EXPECT_EQ(child->Read(out, 500ms), ChildOutput::Timeout);
  child->Kill();
  EXPECT_EQ(child->Wait().kind, Kind::Killed);
}

TEST(ChildProcessTest, TheChildStartsWithDefaultSignalsWhateverTheCallerIgnores) {
  // An ignored SIGSEGV would be passed on by exec; the child's crash must still end it by the signal.
  struct sigaction ignore {}, before{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGSEGV, &ignore, &before), 0);
  auto child = Start({"crash"});
  ::sigaction(SIGSEGV, &before, nullptr);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->Wait().what, "signal 11 (Segmentation fault)");
}

#endif

}  // namespace
}  // namespace vxt
