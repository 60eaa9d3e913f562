// The Linux process services on their own: what a walk lists and what it refuses to open (kernel
// threads, zombies, a process that is no longer the one the walk saw or that started after the
// snapshot was taken).
#include "process_services.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "address_sanitizer.h"
#include "child_process.h"
#include "kill_processes_by_name.h"
#include "own_folder.h"
#include "proc_readings.h"
#include "temp_folder.h"
#include "unique_suffix.h"

namespace ruvex::process_services {
namespace {

using testing_support::ChildProcess;
using testing_support::SleeperProgram;
using testing_support::Stream;
using testing_support::TempFolder;
using testing_support::UniqueSuffix;

// Walks `snapshot` to the entry of `pid`; nothing when it is not listed.
std::optional<ProcessEntry> WalkTo(ProcessSnapshot& snapshot, ProcessId pid) {
  for (auto entry = snapshot.First(); entry; entry = snapshot.Next()) {
    if (entry->id == pid) {
      return entry;
    }
  }
  return std::nullopt;
}

// Whether a fresh snapshot lists the process, and whether it opens it to be ended.
struct Seen {
  bool listed;
  bool opened;
};
Seen Look(ProcessId pid) {
  ProcessSnapshot snapshot{u""};
  const auto entry = WalkTo(snapshot, pid);
  return {entry.has_value(), entry && snapshot.Open(*entry).has_value()};
}

TEST(LinuxProcessServicesTest, KernelThreadsAndZombiesAreListedButNotOpened) {
  const pid_t zombie = ::fork();
  if (zombie == 0) {
    ::_exit(0);
  }
  ASSERT_GT(zombie, 0);
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);

  ProcessSnapshot snapshot{u"ruvex_linux_tests"};
  const auto own = WalkTo(snapshot, CurrentProcessId());
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->name, u"ruvex_linux_tests");
  EXPECT_TRUE(snapshot.Open(*own).has_value());

  const Seen zombieSeen = Look(static_cast<ProcessId>(zombie));
  EXPECT_TRUE(zombieSeen.listed);
  EXPECT_FALSE(zombieSeen.opened);
  ::waitpid(zombie, nullptr, 0);

  if (testing_support::KernelName(2) != "kthreadd") {
    GTEST_SKIP() << "no kernel thread in this process namespace";
  }
  const Seen kernelThread = Look(2);
  EXPECT_TRUE(kernelThread.listed);
  EXPECT_FALSE(kernelThread.opened);
}

TEST(LinuxProcessServicesTest, AProcessThatNoLongerRunsTheProgramOfItsEntryIsNotOpened) {
  const std::string suffix = UniqueSuffix();
  TempFolder folder;
  const std::string next = folder.Copy(SleeperProgram(), "next-" + suffix + ".bin");
  const std::string script =
      folder.Write("s-" + suffix + ".sh", "#!/bin/sh\nread line\nexec " + next + "\n");
  ChildProcess process(script, {script}, {.input = Stream::kPipe});
  ProcessSnapshot snapshot{u""};
  const auto entry = WalkTo(snapshot, process.id());
  ASSERT_TRUE(entry.has_value());
  EXPECT_TRUE(snapshot.Open(*entry).has_value());

  // The same id now runs another program, as a reused id would.
  process.WriteLine("go");
  ASSERT_TRUE(testing_support::WaitForKernelName(process, "next-" + suffix + ".bin"));
  EXPECT_FALSE(snapshot.Open(*entry).has_value());
  EXPECT_TRUE(process.IsRunning());
}

// A child that only waits, until this goes. A fork of this process is quick where it holds
// little memory, under qemu-user too; a sanitized one holds so much that a fork of it can take
// longer than a clock tick, and there a sleeper started by vfork, which costs the same however
// much this process holds, takes its place.
class Waiter {
 public:
  explicit Waiter(const std::string& sleeper) {
    if (testing_support::kAddressSanitizer) {
      sleeper_.emplace(sleeper, std::vector<std::string>{sleeper},
                       testing_support::ChildOptions{.awaitShown = false});
      id_ = static_cast<pid_t>(sleeper_->id());
    } else if ((id_ = ::fork()) == 0) {
      ::pause();
      ::_exit(0);
    }
  }
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;
  ~Waiter() {
    if (!sleeper_ && id_ > 0) {
      ::kill(id_, SIGKILL);
      ::waitpid(id_, nullptr, 0);
    }
  }

  pid_t id() const { return id_; }

 private:
  std::optional<ChildProcess> sleeper_;
  pid_t id_ = -1;
};

// Start times count in clock ticks of 10 ms: most rounds here start both processes in the
// snapshot's own tick, where only the order of their ids tells them apart.
TEST(LinuxProcessServicesTest, AProcessStartedBeforeTheSnapshotIsOpenedAndOneStartedAfterIsNot) {
  TempFolder folder;
  const std::string sleeper = folder.Copy(SleeperProgram(), "tick-" + UniqueSuffix() + ".bin");
  // Rounds go on until enough of them start both children in one clock tick, where only the ids
  // tell them apart.
  constexpr int kSameTickRounds = 20;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int sameTick = 0;
  for (int round = 0;
       round < 300 || (sameTick < kSameTickRounds && std::chrono::steady_clock::now() < giveUp);
       ++round) {
    const Waiter beforeChild{sleeper};
    std::optional<ProcessSnapshot> snapshot{std::in_place, u""};
    const Waiter afterChild{sleeper};
    const pid_t before = beforeChild.id();
    const pid_t after = afterChild.id();
    ASSERT_GT(before, 0);
    ASSERT_GT(after, 0);
    std::optional<bool> beforeOpened;
    std::optional<bool> afterOpened;
    for (auto entry = snapshot->First(); entry; entry = snapshot->Next()) {
      if (entry->id == static_cast<ProcessId>(before)) {
        beforeOpened = snapshot->Open(*entry).has_value();
      } else if (entry->id == static_cast<ProcessId>(after)) {
        afterOpened = snapshot->Open(*entry).has_value();
      }
    }
    sameTick += testing_support::StartTime(before) == testing_support::StartTime(after) ? 1 : 0;
    if (after < before) {
      continue;  // the ids wrapped around between them: nothing to tell by
    }
    EXPECT_EQ(beforeOpened, true) << "round " << round;
    EXPECT_EQ(afterOpened, false) << "round " << round;
  }
  RecordProperty("rounds_in_one_tick", sameTick);
  EXPECT_GT(sameTick, 0) << "no round started both in the snapshot's tick: the ids went untried";
}

TEST(LinuxProcessServicesTest, AProcessStartedAfterThePressIsEndedByTheNext) {
  const std::string name = "late-" + UniqueSuffix() + ".bin";
  TempFolder folder;
  const std::string path = folder.Copy(SleeperProgram(), name);
  ProcessSnapshot snapshot{u""};
  ChildProcess late(path);
  const auto entry = WalkTo(snapshot, late.id());
  ASSERT_TRUE(entry.has_value()) << "the walk lists /proc as it goes, so it reaches it";
  EXPECT_FALSE(snapshot.Open(*entry).has_value());

  KillProcessesByName(std::u16string{name.begin(), name.end()});
  EXPECT_TRUE(late.WasKilled());
}

TEST(LinuxProcessServicesTest, ACutNameIsCompletedOnlyWhenItCouldBeginTheTarget) {
  const std::string name = "Complete-" + UniqueSuffix() + "-long.bin";
  TempFolder folder;
  ChildProcess process(folder.Copy(SleeperProgram(), name));
  const auto nameSeenFor = [&](const std::u16string& lowerTarget) {
    ProcessSnapshot snapshot{lowerTarget};
    const auto entry = WalkTo(snapshot, process.id());
    return entry ? std::u16string{entry->name} : u"not listed";
  };
  std::u16string whole{name.begin(), name.end()};
  std::u16string lowered = whole;
  LowerCase(lowered);

  EXPECT_EQ(nameSeenFor(lowered), whole);
  EXPECT_EQ(nameSeenFor(lowered.substr(0, 12)), whole.substr(0, 15) + u'\xDC00')
      << "its 15 bytes are longer than the target: they cannot begin it";
  EXPECT_EQ(nameSeenFor(u"other.bin"), whole.substr(0, 15) + u'\xDC00');
}

}  // namespace
}  // namespace ruvex::process_services
