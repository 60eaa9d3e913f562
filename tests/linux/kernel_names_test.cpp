// Reading the kernel's names of a batch of processes, both ways: through io_uring where it can
// be had, and one file at a time.
#include "kernel_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "sleeper_copies.h"
#include "temp_folder.h"
#include "unique_suffix.h"

namespace ruvex::linux_proc {
namespace {

using Way = KernelNameReader::Way;

class KernelNameReaderTest : public testing::TestWithParam<Way> {};

TEST_P(KernelNameReaderTest, ReadsEachNameAndNothingForAProcessThatIsGone) {
  const std::string name = "names-" + testing_support::UniqueSuffix() + "-long.bin";
  testing_support::TempFolder folder;
  testing_support::ChildProcess sleeper(folder.Copy(testing_support::SleeperProgram(), name));
  const UniqueFd proc{::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  KernelNameReader reader{proc.get(), GetParam()};
  if (GetParam() == Way::kFastest && !reader.UsesIoUring()) {
    GTEST_SKIP() << "io_uring cannot be had here: the names are read one at a time";
  }

  // A full batch, twice over, so that every slot is used again.
  const std::vector<std::pair<std::string, std::optional<std::string>>> expected{
      {std::to_string(::getpid()), "ruvex_linux_tes"},
      {std::to_string(sleeper.pid()), name.substr(0, 15)},
      {"4294967295", std::nullopt},
  };
  for (int round = 0; round < 2; ++round) {
    std::vector<ListedProcess> batch(KernelNameReader::kBatch);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      batch[i].SetFolder(expected[i % expected.size()].first);
    }
    reader.Read(batch);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      EXPECT_EQ(batch[i].KernelName(), expected[i % expected.size()].second) << "slot " << i;
      EXPECT_EQ(batch[i].Folder(), expected[i % expected.size()].first);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothWays, KernelNameReaderTest,
                         testing::Values(Way::kFastest, Way::kOneByOne));

}  // namespace
}  // namespace ruvex::linux_proc
