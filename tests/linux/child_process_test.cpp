// The starter where it cannot start: what it made for the child goes with it. Its waits where
// they outlast what 32 bits of nanoseconds hold.
#include "child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>

#include "own_folder.h"
#include "proc_readings.h"
#include "temp_folder.h"

namespace ruvex::testing_support {
namespace {

TEST(ChildProcessTest, AProgramThatCannotStartLeavesNoDescriptorAndNoChild) {
  const TempFolder folder;
  const auto program = folder.path() / "no-such-program";
  const int before = OpenDescriptorCount();
  const auto start = [&] {
    const ChildProcess child(
        program, {program.string()},
        {.input = Stream::kPipe, .output = Stream::kPipe, .errors = Stream::kNull});
  };
  EXPECT_THROW(start(), std::system_error);
  EXPECT_EQ(OpenDescriptorCount(), before);
  siginfo_t child{};
  EXPECT_EQ(::waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT), -1) << "pid " << child.si_pid;
  EXPECT_EQ(errno, ECHILD);
}

std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// A deadline a minute away is past the 2.1 s that a 32-bit long of nanoseconds holds: the waits
// for it wait, asleep, for what comes first.
TEST(ChildProcessTest, WaitsForADeadlineAMinuteAwayAsleep) {
  const auto far = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  ChildProcess late("sh", {"sh", "-c", "sleep 0.2; echo late"}, {.output = Stream::kPipe});
  EXPECT_EQ(late.ReadLine(far), "late");

  ChildProcess sleeper(SleeperProgram(), {SleeperProgram().string(), "--exit-after=1000"});
  const auto cpuBefore = ThreadCpuTime();
  EXPECT_TRUE(sleeper.Ended(far));
  EXPECT_LT(ThreadCpuTime() - cpuBefore, std::chrono::milliseconds(250)) << "it spun";
}

}  // namespace
}  // namespace ruvex::testing_support
