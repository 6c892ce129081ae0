// Runs the built vxt-bnf in a folder of the test's choosing and collects what it printed.
#pragma once

#include "support/test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <map>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace vxt::test {

/// What one run of the program gave.
struct CliResult {
  int code = -1;  ///< exit status; -1 when the program did not exit normally
  int signal = 0;  ///< the signal that ended the program; 0 when it exited
  std::string out;
  std::string err;
};

/// How RunProgramAs runs the program.
struct RunAs {
  /// Run as this user and group (all other groups dropped) when the test runs as root; as the test's own
  /// user otherwise, whose file permissions already apply.
  std::optional<unsigned> uid;
  /// Where the program's standard output goes (such as /dev/full); empty: a file that the result collects.
  std::string stdoutPath;
  /// The program's standard error is a terminal (a pseudo-terminal in raw mode, which passes every byte as it
  /// is), whose output the result collects.
  bool stderrTerminal = false;
  /// With stderrTerminal: a signal sent to the program once its first bytes have come on the terminal (0: none).
  int signalOnFirstOutput = 0;
};

/// A pseudo-terminal: the side the test reads, and the side the program writes to, in raw mode.
struct PseudoTerminal {
  int reader = -1;
  int terminal = -1;
};

/// A pseudo-terminal opened, or -1 in both when the system gives none. Neither side passes to a started program.
inline PseudoTerminal OpenPseudoTerminal() {
  PseudoTerminal pty;
  pty.reader = ::posix_openpt(O_RDWR | O_NOCTTY);
  char name[256];
  if (pty.reader < 0 || ::grantpt(pty.reader) != 0 || ::unlockpt(pty.reader) != 0 ||
      ::ptsname_r(pty.reader, name, sizeof name) != 0 ||
      (pty.terminal = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0) {
    if (pty.reader >= 0) ::close(pty.reader);
    return {};
  }
  ::fcntl(pty.reader, F_SETFD, FD_CLOEXEC);
  termios raw{};
  ::tcgetattr(pty.terminal, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(pty.terminal, TCSANOW, &raw);
  return pty;
}

/// Exit status of RunProgramAs when the child could not take the user of RunAs::uid.
inline constexpr int kCannotDropPrivileges = 125;

/// RunProgram with the choices of how: the child changes its user before it starts the program.
inline CliResult RunProgramAs(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::filesystem::path& cwd,
                              const std::map<std::string, std::optional<std::string>>& env, const RunAs& how) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [k, v] : env) {
    if (v) vars[k] = *v;
    else vars.erase(k);
  }
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{program.string()};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const std::filesystem::path outFile = how.stdoutPath.empty() ? cwd.parent_path() / ".cli-stdout"
                                                               : std::filesystem::path(how.stdoutPath);
  const std::filesystem::path errFile = cwd.parent_path() / ".cli-stderr";
  CliResult r;
  PseudoTerminal pty;
  if (how.stderrTerminal && (pty = OpenPseudoTerminal()).reader < 0) {
    r.err = "cannot open a pseudo-terminal";
    return r;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    r.err = "cannot fork";
    return r;
  }
  if (pid == 0) {  // the child: only async-signal-safe calls from here on
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = how.stderrTerminal ? pty.terminal : ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (how.uid && ::geteuid() == 0) {
      const gid_t gid = static_cast<gid_t>(*how.uid);
      const uid_t uid = static_cast<uid_t>(*how.uid);
      if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) {
        static const char msg[] = "cannot drop privileges\n";
        [[maybe_unused]] ssize_t n = ::write(2, msg, sizeof msg - 1);
        ::_exit(kCannotDropPrivileges);
      }
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  if (how.stderrTerminal) {
    // What the program writes is read as it comes, until its side of the terminal is closed with its end.
    ::close(pty.terminal);
    char block[4096];
    bool signalled = false;
    for (ssize_t n; (n = ::read(pty.reader, block, sizeof block)) != 0;) {
      if (n > 0) r.err.append(block, static_cast<size_t>(n));
      else if (errno != EINTR) break;  // EIO: the program's side is closed
      if (n > 0 && how.signalOnFirstOutput != 0 && !std::exchange(signalled, true)) ::kill(pid, how.signalOnFirstOutput);
    }
    ::close(pty.reader);
  }
  int status = 0;
  pid_t waited = -1;
  do waited = ::waitpid(pid, &status, 0);  // a signal to the test must not pass for the program's end
  while (waited < 0 && errno == EINTR);
  if (waited == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
  if (waited == pid && WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  if (how.stdoutPath.empty()) {
    r.out = ReadFile(outFile);
    std::filesystem::remove(outFile);
  }
  if (!how.stderrTerminal) {
    r.err = ReadFile(errFile);
    std::filesystem::remove(errFile);
  }
  return r;
}

/// Runs program with args in cwd; env overrides (nothing: removed) apply on top of the test's environment.
/// stdout and stderr go through files in cwd's parent folder.
inline CliResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                            const std::filesystem::path& cwd,
                            const std::map<std::string, std::optional<std::string>>& env) {
  return RunProgramAs(program, args, cwd, env, RunAs{});
}

}  // namespace vxt::test
