// The kill command where /proc is not what it seems: a file system made up to look like it, the
// /proc of another PID namespace, and a clock that a time namespace shifted back. Each runs the
// real kill command in ruvex_kill_by_name_tool, inside namespaces of the test's own user; a
// machine that refuses them skips the test and says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "address_sanitizer.h"
#include "child_process.h"
#include "own_folder.h"
#include "proc_readings.h"
#include "qemu_user.h"
#include "temp_folder.h"
#include "unique_suffix.h"
#include "wait_until.h"

namespace ruvex {
namespace {

using testing_support::ChildProcess;
using testing_support::SleeperProgram;
using testing_support::Stream;
using testing_support::TempFolder;
using testing_support::UniqueSuffix;
using testing_support::WaitUntil;

// Where a test leaves the press no /proc of its own namespace.
constexpr const char* kSanitizerNeedsProc =
    "the address sanitizer reads its options and, at exit, this process's threads in its own /proc";

bool Allowed(const std::string& unshareOptions) {
  return std::system(("unshare --user --map-root-user " + unshareOptions + " true >/dev/null 2>&1")
                         .c_str()) == 0;
}

// Why a press that refuses pidfd_send_signal cannot run here without a /proc of its own
// namespace, in namespaces made with `unshareOptions`; nothing when it can.
std::optional<std::string> WhyNoPressWithoutOwnProc(const std::string& unshareOptions) {
  if (testing_support::UnderQemuUser()) return std::string(testing_support::kQemuRefusesSeccomp);
  if (testing_support::kAddressSanitizer) return kSanitizerNeedsProc;
  if (!Allowed(unshareOptions)) {
    return "this machine refuses unshare --user " + unshareOptions;
  }
  return std::nullopt;
}

std::string KillTool(const TempFolder& folder, const std::string& name) {
  return folder.Copy(testing_support::OwnFolder() / "ruvex_kill_by_name_tool", name);
}

TEST(UntrustedProcTest, AProcThatIsNotProcfsGivesNoSnapshot) {
  if (const auto why = WhyNoPressWithoutOwnProc("--mount")) {
    GTEST_SKIP() << *why << ": no /proc can be mounted over";
  }
  const std::string suffix = UniqueSuffix();
  TempFolder folder;
  ChildProcess innocent(folder.Copy(SleeperProgram(), "innocent-" + suffix + ".bin"));
  const std::string name = "mu-" + suffix + ".bin";
  // A tmpfs on /proc whose made-up entry gives the innocent process's id the typed name, with a
  // self, a status and a last id that a real /proc of this namespace would have.
  const std::string script = folder.Write("made-up-" + suffix + ".sh", R"(#!/bin/sh
set -e
mount -t tmpfs none /proc
mkdir -p "/proc/$3" "/proc/$$" /proc/sys/kernel
printf '%s\n' "$2" >"/proc/$3/comm"
printf '%s (%s) S 1 %s %s 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 1 0 0\n' "$3" "$2" "$3" "$3" \
  >"/proc/$3/stat"
printf 'Name:\ttool\nPid:\t%s\nNSpid:\t%s\n' $$ $$ >"/proc/$$/status"
ln -s $$ /proc/self
echo 1 >/proc/sys/kernel/ns_last_pid
exec "$1" --refuse=pidfd_send_signal:ENOSYS "$2"
)");
  ChildProcess press(
      "/usr/bin/unshare",
      {"unshare", "--user", "--map-root-user", "--mount", "--fork", "--kill-child", "/bin/sh",
       script, KillTool(folder, "k-" + suffix), name, std::to_string(innocent.id())},
      {.input = Stream::kPipe});
  ASSERT_TRUE(WaitUntil([&] { return !testing_support::ProcessesNamed("k-" + suffix).empty(); }));
  press.WriteLine("go");

  EXPECT_TRUE(press.ExitedWith(0));
  EXPECT_TRUE(innocent.IsRunning()) << "a made-up entry's id reached kill()";
}

// Only the mount namespace of a container entered, as `nsenter -m` does: /proc lists the ids of
// the container's PID namespace, in which this process has none. Its matches are given the ids
// of an innocent process outside and of the press itself.
TEST(UntrustedProcTest, TheProcOfAnotherPidNamespaceLendsNoIdToKill) {
  if (const auto why = WhyNoPressWithoutOwnProc("--pid --fork --mount-proc")) {
    GTEST_SKIP() << *why << ": no container";
  }
  const std::string suffix = UniqueSuffix();
  TempFolder folder;
  ChildProcess innocent(folder.Copy(SleeperProgram(), "innocent-" + suffix + ".bin"));
  const std::string name = "ct-" + suffix + ".bin";
  const std::string target = folder.Copy(SleeperProgram(), name);
  // In the container: given an id, start a match under each of that id and the innocent's.
  const std::string script = folder.Write("container-" + suffix + ".sh", R"(#!/bin/sh
read own
for id in "$2" "$own"; do
  echo $((id - 1)) >/proc/sys/kernel/ns_last_pid
  "$1" &
done
wait
)");
  ChildProcess container("/usr/bin/unshare",
                         {"unshare", "--user", "--map-root-user", "--pid", "--fork", "--mount-proc",
                          "--kill-child", "/bin/sh", script, target, std::to_string(innocent.id())},
                         {.input = Stream::kPipe});
  pid_t shell = 0;  // the container's first process, as this test sees it
  ASSERT_TRUE(WaitUntil([&] {
    for (const pid_t pid : testing_support::ProcessesNamed("sh")) {
      std::ifstream status("/proc/" + std::to_string(pid) + "/status");
      for (std::string line; std::getline(status, line);) {
        if (line == "PPid:\t" + std::to_string(container.id())) shell = pid;
      }
    }
    return shell != 0;
  }));
  const std::string tool = KillTool(folder, "k-" + suffix);
  const auto enter = [&](std::vector<std::string> options) {
    std::vector<std::string> arguments{
        "nsenter", "--target", std::to_string(shell), "--user", "--preserve-credentials",
        "--mount", tool};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(name);
    return ChildProcess("/usr/bin/nsenter", arguments, {.input = Stream::kPipe});
  };
  ChildProcess refused = enter({"--refuse=pidfd_send_signal:ENOSYS"});
  ASSERT_TRUE(WaitUntil([&] {
    return testing_support::KernelName(static_cast<pid_t>(refused.id())) == "k-" + suffix;
  }));
  container.WriteLine(std::to_string(refused.id()));
  ASSERT_TRUE(WaitUntil([&] { return testing_support::ProcessesNamed(name).size() == 2; }));
  // A press in a /proc of another namespace leaves a start in its snapshot's tick to the next.
  ASSERT_TRUE(testing_support::WaitForTickAfterStarts(testing_support::ProcessesNamed(name)));

  refused.WriteLine("go");
  EXPECT_TRUE(refused.ExitedWith(0)) << "the press took a match's id for its own";
  EXPECT_TRUE(innocent.IsRunning()) << "a match's id in the container reached kill()";
  EXPECT_EQ(testing_support::ProcessesNamed(name).size(), 2U)
      << "with pidfd_send_signal refused, nothing can end them";

  ChildProcess press = enter({});
  ASSERT_TRUE(WaitUntil([&] {
    return testing_support::KernelName(static_cast<pid_t>(press.id())) == "k-" + suffix;
  }));
  press.WriteLine("go");
  EXPECT_TRUE(press.ExitedWith(0));
  EXPECT_TRUE(WaitUntil([&] { return testing_support::ProcessesNamed(name).empty(); }))
      << "pinned, they are ended";
  EXPECT_TRUE(innocent.IsRunning());
}

// In a time namespace whose boot-time offset is larger back than a process is old, that
// process's start shows far in the future.
TEST(UntrustedProcTest, InATimeNamespaceShiftedBackOlderProcessesAreEnded) {
  if (!Allowed("--time --boottime -1 --fork")) {
    GTEST_SKIP() << "this machine refuses unshare --user --time: no time namespace to test in";
  }
  const std::string suffix = UniqueSuffix();
  const std::string name = "tns-" + suffix + ".bin";
  TempFolder folder;
  ChildProcess old(folder.Copy(SleeperProgram(), name));
  // Its start, at the end of its tick, in seconds since boot.
  const double started =
      static_cast<double>(testing_support::StartTime(static_cast<pid_t>(old.id())) + 1) /
      static_cast<double>(::sysconf(_SC_CLK_TCK));
  // With a boot-time offset of `back` seconds back, a start earlier than that shows in the
  // future, while the namespace's clock reads 1 to 2 s and later starts show as they are.
  long back = 0;
  ASSERT_TRUE(WaitUntil([&] {
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    back = static_cast<long>(uptime) - 1;
    return started <= static_cast<double>(back);
  })) << "the clock never passed a whole second after " + name + " started";

  ChildProcess press(
      "/usr/bin/unshare",
      {"unshare", "--user", "--map-root-user", "--time", "--boottime", std::to_string(-back),
       "--fork", "--kill-child", KillTool(folder, "k-" + suffix), name},
      {.input = Stream::kPipe});
  ASSERT_TRUE(WaitUntil([&] { return !testing_support::ProcessesNamed("k-" + suffix).empty(); }));
  press.WriteLine("go");

  EXPECT_TRUE(press.ExitedWith(0));
  EXPECT_TRUE(old.WasKilled());
}

}  // namespace
}  // namespace ruvex
