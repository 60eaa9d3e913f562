// The kill command where a sandbox refuses system calls it prefers, or the account's limits are
// tight: it ends exactly the processes it must all the same. Each row runs the real kill command
// in ruvex_kill_by_name_tool.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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
using testing_support::OwnFolder;
using testing_support::SleeperProgram;
using testing_support::StatLine;
using testing_support::Stream;
using testing_support::TempFolder;
using testing_support::UniqueSuffix;
using testing_support::WaitUntil;

struct FaultRow {
  const char* what;
  std::vector<std::string> options;             // of ruvex_kill_by_name_tool
  std::optional<std::pair<int, rlim_t>> limit;  // a resource limit of the press
  bool atProcessLimit = false;  // the matches fork until the process limit refuses them more
  // The matches' name begins with the Kelvin sign, typed as "k": a letter beyond ASCII, met only
  // during the walk, whose lower case is ASCII.
  bool nameBeyondAscii = false;
  // The press may take this much more address space than it holds when it begins, and a decoy
  // that shares the matches' first 15 bytes, under another file name, comes before them in the
  // walk with an argv[0] of 120,000 bytes: completing its name must not need that memory.
  std::optional<rlim_t> addressSpaceHeadroom = std::nullopt;
};

// The address space a process holds, from its status.
rlim_t AddressSpace(const ChildProcess& process) {
  std::ifstream status("/proc/" + std::to_string(process.id()) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) {
      return static_cast<rlim_t>(std::stoull(line.substr(7)) * 1024);
    }
  }
  return 0;
}

using testing_support::kAddressSanitizer;

void PrintTo(const FaultRow& row, std::ostream* out) {
  *out << row.what;
  for (const auto& option : row.options)
    *out << ' ' << option;
}

void Limit(const ChildProcess& process, int resource, rlim_t value) {
  const rlimit both{value, value};
  ASSERT_EQ(::prlimit(static_cast<pid_t>(process.id()), static_cast<__rlimit_resource>(resource),
                      &both, nullptr),
            0);
}

// The tasks that run under this user id: what its process limit counts.
rlim_t TasksOfThisUser() {
  rlim_t tasks = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    struct stat folder {};
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos ||
        ::stat(entry.path().c_str(), &folder) != 0 || folder.st_uid != ::getuid()) {
      continue;
    }
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(entry.path() / "task", error)) {
      static_cast<void>(task);
      ++tasks;
    }
  }
  return tasks;
}

// Whether the process that had `pid` and `stat` has ended: gone, a zombie, or another process.
bool HasEnded(pid_t pid, const std::string& stat) {
  const std::string now = StatLine(pid);
  const auto state = now.rfind(')') + 2;
  return now.size() <= state || now[state] == 'Z' ||
         now.substr(state + 1) != stat.substr(state + 1);
}

class FaultTableTest : public testing::TestWithParam<FaultRow> {};

TEST_P(FaultTableTest, EndsExactlyTheMatches) {
  const FaultRow& row = GetParam();
  if (row.addressSpaceHeadroom && kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
  }
  const bool refuses =
      std::any_of(row.options.begin(), row.options.end(),
                  [](const std::string& option) { return option.starts_with("--refuse="); });
  if (refuses && testing_support::UnderQemuUser()) {
    GTEST_SKIP() << testing_support::kQemuRefusesSeccomp;
  }
  if (row.atProcessLimit && testing_support::UnderQemuUser()) {
    GTEST_SKIP() << testing_support::kQemuThreadPerProcess;
  }
  const std::string suffix = UniqueSuffix();
  const std::string name = "fault-" + suffix + "-long-name.bin";  // cut by the kernel
  const std::string fileName = row.nameBeyondAscii ? "\u212A" + name : name;
  const std::string typedName = row.nameBeyondAscii ? "k" + name : name;
  TempFolder folder;
  const std::string program = folder.Copy(SleeperProgram(), fileName);
  // It shares the first 15 bytes, and the typed name begins with its name: it must stay.
  ChildProcess shorter(folder.Copy(SleeperProgram(), fileName.substr(0, 20)));
  ChildProcess other(folder.Copy(SleeperProgram(), "other-" + suffix + ".bin"));

  std::optional<ChildProcess> decoy;
  if (row.addressSpaceHeadroom) {
    const std::string decoyPath = folder.Copy(SleeperProgram(), "decoy-" + suffix + ".bin");
    decoy.emplace(
        decoyPath,
        std::vector<std::string>{std::string(120'000, 'd'), "--comm=" + fileName.substr(0, 15)},
        testing_support::ChildOptions{.input = Stream::kPipe});
    decoy->WriteLine("go");
    ASSERT_TRUE(testing_support::WaitForKernelName(*decoy, fileName));
  }
  std::vector<std::unique_ptr<ChildProcess>> matches;
  std::vector<std::pair<pid_t, std::string>> forked;  // their ids and stat lines
  const rlim_t processLimit = TasksOfThisUser() + 20;
  if (row.atProcessLimit) {
    const std::string idsFile = folder.path() / "forked";
    matches.push_back(std::make_unique<ChildProcess>(
        program, std::vector<std::string>{program, "--fork-until-refused=" + idsFile},
        testing_support::ChildOptions{.input = Stream::kPipe}));
    Limit(*matches.back(), RLIMIT_NPROC, processLimit);
    matches.back()->WriteLine("go");
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(idsFile); }));
    std::ifstream ids(idsFile);
    for (pid_t pid = 0; ids >> pid;) {
      forked.emplace_back(pid, StatLine(pid));
    }
    ASSERT_FALSE(forked.empty());
  } else {
    for (int copy = 0; copy < 2; ++copy) {
      matches.push_back(std::make_unique<ChildProcess>(program));
    }
  }

  const std::string killer = folder.Copy(OwnFolder() / "ruvex_kill_by_name_tool", "k-" + suffix);
  std::vector<std::string> arguments{killer, "--say-ready"};
  arguments.insert(arguments.end(), row.options.begin(), row.options.end());
  arguments.push_back(typedName);
  // A sanitized build's leak check at exit runs in a thread of its own, which the limit refuses.
  const char* const leakOptions = std::getenv("LSAN_OPTIONS");
  const std::string givenLeakOptions = leakOptions != nullptr ? leakOptions : "";
  if (row.atProcessLimit) {
    ::setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
  }
  ChildProcess press(killer, arguments, {.input = Stream::kPipe, .output = Stream::kPipe});
  ASSERT_EQ(press.ReadLine(std::chrono::steady_clock::now() + testing_support::kWaitDeadline),
            "ready");
  if (leakOptions == nullptr) {
    ::unsetenv("LSAN_OPTIONS");
  } else {
    ::setenv("LSAN_OPTIONS", givenLeakOptions.c_str(), 1);
  }
  if (row.limit) {
    Limit(press, row.limit->first, row.limit->second);
  }
  if (row.atProcessLimit) {
    Limit(press, RLIMIT_NPROC, processLimit);
  }
  if (row.addressSpaceHeadroom) {
    Limit(press, RLIMIT_AS, AddressSpace(press) + *row.addressSpaceHeadroom);
  }
  press.WriteLine("go");

  EXPECT_TRUE(press.ExitedWith(0));
  for (const auto& match : matches) {
    EXPECT_TRUE(match->WasKilled());
  }
  for (const auto& copy : forked) {
    EXPECT_TRUE(WaitUntil([&] { return HasEnded(copy.first, copy.second); }))
        << "forked copy " << copy.first;
  }
  EXPECT_TRUE(shorter.IsRunning());
  EXPECT_TRUE(other.IsRunning());
  if (decoy) {
    EXPECT_TRUE(decoy->IsRunning());
  }
}

std::vector<FaultRow> Rows() {
  std::vector<FaultRow> rows;
  for (const std::string error : {"ENOSYS", "EPERM"}) {
    std::vector<std::string> all;
    for (const std::string call : {"pidfd_send_signal", "readlinkat", "fstatat"}) {
      all.push_back("--refuse=" + call + ":" + error);
      rows.push_back({"refused", {all.back()}, std::nullopt});
    }
    rows.push_back({"all refused", all, std::nullopt});
  }
  rows.push_back({"at 16 descriptors", {}, std::pair{RLIMIT_NOFILE, 16}});
  rows.push_back({"at 11 descriptors, 8 of them held", {"--hold=8"}, std::pair{RLIMIT_NOFILE, 11}});
  rows.push_back({.what = "at 11 descriptors, 8 of them held, a name beyond ASCII",
                  .options = {"--hold=8"},
                  .limit = std::pair{RLIMIT_NOFILE, 11},
                  .nameBeyondAscii = true});
  rows.push_back({"at the process limit", {}, std::nullopt, true});
  rows.push_back({"as the press begins, another thread holds every free descriptor for 20 ms",
                  {"--crowd=20"},
                  std::nullopt});
  for (const rlim_t headroom : {rlim_t{0}, rlim_t{64 * 1024}, rlim_t{256 * 1024}}) {
    rows.push_back({.what = "with little address space to spare",
                    .options = {},
                    .limit = std::nullopt,
                    .addressSpaceHeadroom = headroom});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Linux, FaultTableTest, testing::ValuesIn(Rows()));

// The test runner, when run as root, starts a process of another user under this name before
// the test starts: a match that may not be signalled. Only where pidfd_send_signal is refused
// here is it sent kill(), which fails; else no kill() by bare id follows pidfd_send_signal's
// EPERM, since by then the id could name another process.
struct OtherUserRow {
  const char* what;
  std::vector<std::string> options;  // of ruvex_kill_by_name_tool
  int kills;                         // of the other user's match
};

void PrintTo(const OtherUserRow& row, std::ostream* out) { *out << row.what; }

class OtherUsersMatchTest : public testing::TestWithParam<OtherUserRow> {};

TEST_P(OtherUsersMatchTest, IsSentNoKillUnlessPidfdSendSignalIsRefused) {
  const char* const protectedName = std::getenv("RUVEX_TEST_PROTECTED_NAME");
  const char* const protectedPid = std::getenv("RUVEX_TEST_PROTECTED_PID");
  if (protectedName == nullptr || protectedPid == nullptr) {
    GTEST_SKIP() << "needs a process of another user: run the tests as root";
  }
  if (testing_support::UnderQemuUser()) {
    GTEST_SKIP() << testing_support::kQemuRefusesSeccomp;
  }
  const OtherUserRow& row = GetParam();
  const std::string suffix = UniqueSuffix();
  TempFolder folder;
  const std::string program = folder.Copy(SleeperProgram(), protectedName);
  ChildProcess first(program);
  ChildProcess second(program);
  const std::string killer = folder.Copy(OwnFolder() / "ruvex_kill_by_name_tool", "k-" + suffix);
  std::vector<std::string> arguments{killer, "--say-ready",
                                     std::string("--count-kills-of=") + protectedPid};
  arguments.insert(arguments.end(), row.options.begin(), row.options.end());
  arguments.push_back(protectedName);
  ChildProcess press(killer, arguments, {.input = Stream::kPipe, .output = Stream::kPipe});
  const auto deadline = [] {
    return std::chrono::steady_clock::now() + testing_support::kWaitDeadline;
  };
  ASSERT_EQ(press.ReadLine(deadline()), "ready");
  press.WriteLine("go");

  EXPECT_EQ(press.ReadLine(deadline()), "kills: " + std::to_string(row.kills));
  EXPECT_TRUE(press.ExitedWith(0));
  EXPECT_TRUE(first.WasKilled());
  EXPECT_TRUE(second.WasKilled());
  EXPECT_EQ(testing_support::KernelName(std::atoi(protectedPid)),
            std::string(protectedName).substr(0, 15));
}

INSTANTIATE_TEST_SUITE_P(
    Linux, OtherUsersMatchTest,
    testing::Values(OtherUserRow{"pidfd_send_signal works", {}, 0},
                    OtherUserRow{"refused", {"--refuse=pidfd_send_signal:ENOSYS"}, 1},
                    OtherUserRow{"refused", {"--refuse=pidfd_send_signal:EPERM"}, 1}));

// The first press to lower a letter beyond ASCII finds no descriptor free; the next press, in the
// same process, lowers it as every press does.
TEST(ShortageTest, LeavesTheCaseMappingOfLaterPressesAsItIs) {
  const std::string suffix = UniqueSuffix();
  TempFolder folder;
  ChildProcess match(folder.Copy(SleeperProgram(), "\u00C4rger-" + suffix));
  const std::string killer = folder.Copy(OwnFolder() / "ruvex_kill_by_name_tool", "k-" + suffix);
  ChildProcess press(killer, {killer, "--starved-first", "\u00E4RGER-" + suffix},
                     {.input = Stream::kPipe, .output = Stream::kPipe});
  press.WriteLine("go");
  ASSERT_EQ(press.ReadLine(std::chrono::steady_clock::now() + testing_support::kWaitDeadline),
            "pressed");
  EXPECT_TRUE(match.IsRunning()) << "with no descriptor free, a press reads no /proc";
  press.WriteLine("go");

  EXPECT_TRUE(press.ExitedWith(0));
  EXPECT_TRUE(match.WasKilled());
}

}  // namespace
}  // namespace ruvex
