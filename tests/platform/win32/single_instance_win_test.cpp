// The single-instance guard on Windows, the named mutex, seen from two processes: a second start is told while
// the first runs, and the guard is free again however the first one ended.
#include "platform/single_instance.h"

#include "platform/files.h"
#include "support/win32_process.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace vxt {
namespace {

using test::ChildProcess;

/// A guard name of this test run's own, so that tests never meet a running copy of the program.
std::string GuardName() { return "VxtTestGuard-" + std::to_string(GetCurrentProcessId()); }

/// The guard of a name taken in another process, which keeps it until its input is closed.
class OtherProcess {
 public:
  explicit OtherProcess(const std::string& name)
      : child_(ProgramFolder() / L"guard_holder.exe", {std::wstring(name.begin(), name.end())}) {
    state_ = child_.started() ? child_.ReadLine() : "not started";
  }
  /// What the other process found: "acquired", "held elsewhere" or "unavailable".
  const std::string& state() const { return state_; }
  /// Ends the other process normally: it gives the guard up as it exits.
  int Exit() {
    child_.CloseInput();
    return child_.Wait();
  }
  /// Ends the other process at once, as a crash does.
  void Kill() { child_.Kill(); }

 private:
  ChildProcess child_;
  std::string state_;
};

TEST(SingleInstanceWinTest, TheProgramsGuardIsTheNamedMutexOfItsName) {
  SingleInstanceGuard guard;
  EXPECT_EQ(guard.lockFile(), "VexlarKeldaneCreator");
}

TEST(SingleInstanceWinTest, AnotherProcessIsToldWhileThisOneHoldsTheGuard) {
  SingleInstanceGuard first(GuardName());
  ASSERT_TRUE(first.Acquired()) << first.error();
  OtherProcess second(GuardName());
  EXPECT_EQ(second.state(), "held elsewhere");
  EXPECT_EQ(second.Exit(), 0);
  first.Release();
  OtherProcess third(GuardName());
  EXPECT_EQ(third.state(), "acquired");
  EXPECT_EQ(third.Exit(), 0);
}

TEST(SingleInstanceWinTest, TheGuardIsFreeAgainHoweverTheOtherProcessEnds) {
  for (const bool crash : {false, true}) {
    OtherProcess holder(GuardName());
    ASSERT_EQ(holder.state(), "acquired") << (crash ? "crash" : "exit");
    {
      SingleInstanceGuard whileHeld(GuardName());
      EXPECT_EQ(whileHeld.state(), SingleInstanceGuard::State::HeldElsewhere) << (crash ? "crash" : "exit");
    }
    if (crash)
      holder.Kill();
    else
      holder.Exit();
    SingleInstanceGuard after(GuardName());
    EXPECT_TRUE(after.Acquired()) << (crash ? "crash" : "exit") << ": " << after.error();
  }
}

TEST(SingleInstanceWinTest, TwoGuardsInOneProcess) {
  SingleInstanceGuard a(GuardName()), b(GuardName());
  EXPECT_TRUE(a.Acquired()) << a.error();
  EXPECT_EQ(b.state(), SingleInstanceGuard::State::HeldElsewhere);
  SingleInstanceGuard otherName(GuardName() + "-other");
  EXPECT_TRUE(otherName.Acquired());
}

TEST(SingleInstanceWinTest, ANameOutsideTheSessionsNamespaceIsRefused) {
  for (const char* name : {"Global\\VexlarKeldaneCreator", "a/b", ""}) {
    SingleInstanceGuard g(name);
    EXPECT_EQ(g.state(), SingleInstanceGuard::State::Unavailable) << name;
    EXPECT_EQ(g.error(), "invalid guard name \"" + std::string(name) + "\"");
  }
}

}  // namespace
}  // namespace vxt
