// The program's own icon file, split into images an image loader reads one by one, and icon
// files that are cut short or lie about where their images are.
#include "icon_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace vcl {
namespace {

std::string ProgramIcon() {
  std::ifstream in(RUVEX_ICON_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(IconFileTest, GivesEveryImageOfTheProgramIconAsAFileOfItsOwn) {
  const std::string file = ProgramIcon();
  const auto images = SplitIconFile(file);
  ASSERT_EQ(images.size(), 9u);
  // The 256-pixel image is stored as a PNG: it comes as it is.
  EXPECT_TRUE(images[0].starts_with("\x89PNG\r\n\x1a\n"));
  // Each bitmap comes as an icon file with one entry, that entry's own, pointing past itself.
  const int sizes[] = {256, 128, 96, 72, 64, 48, 32, 24, 16};
  for (std::size_t index = 1; index < images.size(); ++index) {
    const std::string& image = images[index];
    ASSERT_GT(image.size(), 22u);
    EXPECT_EQ(image.substr(0, 6), std::string("\0\0\1\0\1\0", 6));
    EXPECT_EQ(static_cast<unsigned char>(image[6]), sizes[index]);
    EXPECT_EQ(image.substr(6, 12), file.substr(6 + 16 * index, 12));
    EXPECT_EQ(image.substr(18, 4), std::string("\x16\0\0\0", 4));
    // What follows is the bitmap: its header says how wide it is.
    EXPECT_EQ(static_cast<unsigned char>(image[22 + 4]), sizes[index]);
  }
}

TEST(IconFileTest, LeavesOutWhatLiesOutsideTheFileAndReadsNothingThatIsNoIcon) {
  const std::string file = ProgramIcon();
  // Cut inside the directory: the entries that are whole remain, their images lost.
  EXPECT_TRUE(SplitIconFile(std::string_view(file).substr(0, 6 + 16 * 3 + 5)).empty());
  // Cut inside the last image: every image before it remains.
  EXPECT_EQ(SplitIconFile(std::string_view(file).substr(0, file.size() - 1)).size(), 8u);
  // An entry that points past the end, or holds no bytes, is left out.
  std::string lying = file;
  lying[6 + 12 + 3] = '\x7f';
  lying[6 + 16 + 8] = lying[6 + 16 + 9] = lying[6 + 16 + 10] = lying[6 + 16 + 11] = '\0';
  EXPECT_EQ(SplitIconFile(lying).size(), 7u);
  for (const std::string& notAnIcon :
       {std::string(), std::string("\0\0\1", 3), std::string("\0\0\2\0\1\0", 6),
        std::string("\x89PNG\r\n\x1a\n")}) {
    EXPECT_TRUE(SplitIconFile(notAnIcon).empty());
  }
  // A count larger than the directory: only the entries that are there.
  std::string counted = file.substr(0, 6) + file.substr(6, 16 * 9) + file.substr(6 + 16 * 9);
  counted[4] = '\xff';
  EXPECT_EQ(SplitIconFile(counted).size(), 9u);
}

}  // namespace
}  // namespace vcl
