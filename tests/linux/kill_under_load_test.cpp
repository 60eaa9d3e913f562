// The kill command with the real Linux services under load: thousands of matches in one run,
// and runs that repeat while other processes keep starting and ending.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "kill_processes_by_name.h"
#include "own_folder.h"
#include "qemu_user.h"
#include "temp_folder.h"
#include "unique_suffix.h"
#include "utf8_to_utf16.h"

namespace ruvex {
namespace {

using testing_support::ChildProcess;
using testing_support::TempFolder;
using testing_support::UniqueSuffix;

void Kill(const std::string& name) { KillProcessesByName(linux_proc::Utf8ToUtf16(name, SIZE_MAX)); }

std::string CopySleeper(const TempFolder& folder, const std::string& name) {
  return folder.Copy(testing_support::SleeperProgram(), name);
}

TEST(KillUnderLoadTest, FiveThousandMatchesAllEndInOneRun) {
  if (testing_support::UnderQemuUser()) {
    GTEST_SKIP() << testing_support::kQemuMemoryPerProcess;
  }
  const std::string name = "load-" + UniqueSuffix() + ".bin";
  TempFolder folder;
  const std::string path = CopySleeper(folder, name);
  std::vector<std::unique_ptr<ChildProcess>> targets;
  for (int i = 0; i < 5000; ++i) {
    targets.push_back(std::make_unique<ChildProcess>(path));
  }

  Kill(name);

  int ended = 0;
  for (auto& target : targets)
    ended += target->WasKilled() ? 1 : 0;
  EXPECT_EQ(ended, 5000);
}

TEST(KillUnderLoadTest, RunsAmidChurnEndOnlyMatchesAndSparesTheSentinels) {
  const std::string suffix = UniqueSuffix();
  const std::string target = "churn-" + suffix + ".bin";
  TempFolder folder;
  const std::string targetPath = CopySleeper(folder, target);
  const std::string briefPath = CopySleeper(folder, "brief-" + suffix + ".bin");
  std::vector<std::unique_ptr<ChildProcess>> sentinels;
  for (int i = 0; i < 5; ++i) {
    sentinels.push_back(std::make_unique<ChildProcess>(
        CopySleeper(folder, "sentinel" + std::to_string(i) + "-" + suffix + ".bin")));
  }

  // Processes keep starting and ending: most under other names, now and then a match that
  // lives until a run ends it.
  std::atomic<bool> stop = false;
  std::thread churn([&] {
    for (int round = 0; !stop; ++round) {
      ChildProcess brief(briefPath, {briefPath, "--exit-after=1"});
      if (round % 5 == 0) {
        ChildProcess match(targetPath);
        Kill(target);
        EXPECT_TRUE(match.WasKilled());
      }
      EXPECT_TRUE(brief.ExitedWith(0));
    }
  });
  for (int run = 0; run < 300; ++run) {
    Kill(target);
  }
  stop = true;
  churn.join();

  for (auto& sentinel : sentinels)
    EXPECT_TRUE(sentinel->IsRunning());
}

}  // namespace
}  // namespace ruvex
