// The Linux process services on their own: what a snapshot leaves out, opening a process that
// is no longer the one the snapshot saw, and the lower-case mapping.
#include "process_services.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "child_process.h"
#include "unique_handle.h"

namespace ruvex::process_services {
namespace {

using testing_support::ChildProcess;
using testing_support::TempFolder;
using testing_support::UniqueSuffix;

std::optional<ProcessEntry> FindInSnapshot(ProcessId pid) {
  const SnapshotHandle snapshot{TakeProcessSnapshot()};
  ProcessEntry entry{};
  entry.dwSize = sizeof entry;
  for (bool more = FirstProcessEntry(snapshot.get(), entry); more;
       more = NextProcessEntry(snapshot.get(), entry)) {
    if (entry.th32ProcessID == pid) {
      return entry;
    }
  }
  return std::nullopt;
}

TEST(LinuxProcessServicesTest, ASnapshotListsProgramsButNotKernelThreadsOrZombies) {
  const pid_t zombie = ::fork();
  if (zombie == 0) {
    ::_exit(0);
  }
  ASSERT_GT(zombie, 0);
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);

  const auto own = FindInSnapshot(CurrentProcessId());
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(ExeFileName(*own), u"ruvex_linux_tests");
  EXPECT_FALSE(FindInSnapshot(2).has_value()) << "kthreadd is a kernel thread";
  EXPECT_FALSE(FindInSnapshot(static_cast<ProcessId>(zombie)).has_value());
  ::waitpid(zombie, nullptr, 0);
}

TEST(LinuxProcessServicesTest, AProcessThatNoLongerRunsTheProgramOfItsEntryIsNotOpened) {
  const std::string suffix = UniqueSuffix();
  TempFolder folder;
  const std::string next =
      folder.Copy(testing_support::OwnFolder() + "/ruvex_test_sleeper", "next-" + suffix + ".bin");
  const std::string script =
      folder.Write("s-" + suffix + ".sh", "#!/bin/sh\nread line\nexec " + next + "\n");
  ChildProcess process(script, {script}, true);
  const auto entry = FindInSnapshot(static_cast<ProcessId>(process.pid()));
  ASSERT_TRUE(entry.has_value());
  {
    const ProcessHandle unchanged{OpenProcessToTerminate(*entry)};
    EXPECT_TRUE(unchanged);
  }

  // The same id now runs another program, as a reused id would.
  process.WriteLine("go");
  ASSERT_TRUE(testing_support::WaitForKernelName(process.pid(), "next-" + suffix + ".bin"));
  const ProcessHandle changed{OpenProcessToTerminate(*entry)};
  EXPECT_FALSE(changed);
  EXPECT_TRUE(process.IsRunning());
}

TEST(LinuxProcessServicesTest, LowerCasingMapsEachCodeUnitOnItsOwn) {
  std::u16string text = u"ABC xyz 09 \u00C4\u00D6\u00DC \u0391\u03A3 \u041F \u1E9E \xD801 \xDC00";
  LowerCaseInPlace(text.data(), text.size());
  EXPECT_EQ(text, u"abc xyz 09 \u00E4\u00F6\u00FC \u03B1\u03C3 \u043F \u00DF \xD801 \xDC00");
}

}  // namespace
}  // namespace ruvex::process_services
