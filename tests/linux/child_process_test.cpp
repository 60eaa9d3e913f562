// The starter where it cannot start: what it made for the child goes with it.
#include "child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>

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

}  // namespace
}  // namespace ruvex::testing_support
