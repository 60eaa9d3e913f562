// What the process tests and the benchmarks take from the support library without checking it
// themselves: suffixes of the length their 15-byte names are built for, and temporary folders
// that leave nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "temp_folder.h"
#include "unique_suffix.h"

namespace ruvex::testing_support {
namespace {

std::string TextOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(UniqueSuffixTest, IsFiveLowerCaseHexDigitsThatChangeFromCallToCall) {
  std::set<std::string> seen;
  for (int call = 0; call < 20; ++call) {
    const std::string suffix = UniqueSuffix();
    EXPECT_EQ(suffix.size(), 5u) << suffix;
    EXPECT_EQ(suffix.find_first_not_of("0123456789abcdef"), std::string::npos) << suffix;
    seen.insert(suffix);
  }
  EXPECT_GT(seen.size(), 1u);
}

TEST(TempFolderTest, IsANewFolderThatHoldsWhatIsWrittenAndCopiedAndGoesWithAllOfIt) {
  std::filesystem::path gone;
  {
    const TempFolder folder;
    const TempFolder other;
    gone = folder.path();
    ASSERT_TRUE(std::filesystem::is_directory(gone));
    EXPECT_NE(other.path(), gone);

    const std::filesystem::path written = folder.Write("script", "line\nline\n");
    const std::filesystem::path copy = folder.Copy(written, "copy");
    EXPECT_EQ(written, gone / "script");
    EXPECT_EQ(copy, gone / "copy");
    EXPECT_EQ(TextOf(written), "line\nline\n");
    EXPECT_EQ(TextOf(copy), "line\nline\n");
    // What else comes into the folder goes with it too.
    std::filesystem::create_directory(gone / "inner");
    folder.Copy(written, std::filesystem::path{"inner"} / "deeper");
  }
  EXPECT_FALSE(std::filesystem::exists(gone));
}

}  // namespace
}  // namespace ruvex::testing_support
