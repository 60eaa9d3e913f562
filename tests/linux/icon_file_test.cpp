// The images of the program's own icon file, a bitmap whose pixels are known, and icon files
// that are cut short, lie about where their images are, or hold what is read no further.
#include "icon_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vcl {
namespace {

std::string ProgramIcon() {
  std::ifstream in(RUVEX_ICON_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Little(std::uint32_t value, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes += static_cast<char>((value >> (8 * i)) & 0xFFu);
  }
  return bytes;
}

// An icon file of one 2 x 2 bitmap of `bits` a pixel; `pixels` as the file keeps them, with no
// mask after them, which is read no further.
std::string OneBitmapIcon(const std::string& pixels, int bits = 32, std::uint32_t compression = 0) {
  const std::string bitmap = Little(40, 4) + Little(2, 4) + Little(4, 4) + Little(1, 2) +
                             Little(static_cast<std::uint32_t>(bits), 2) + Little(compression, 4) +
                             std::string(20, '\0') + pixels;
  return Little(0, 2) + Little(1, 2) + Little(1, 2) + std::string("\x02\x02\0\0", 4) +
         Little(1, 2) + Little(32, 2) + Little(static_cast<std::uint32_t>(bitmap.size()), 4) +
         Little(22, 4) + bitmap;
}

TEST(IconFileTest, ReadsEveryBitmapOfTheProgramIcon) {
  const auto images = ReadIconImages(ProgramIcon());
  // The 256-pixel image is a PNG, which no window can carry: it is left out.
  const int sides[] = {128, 96, 72, 64, 48, 32, 24, 16};
  ASSERT_EQ(images.size(), std::size(sides));
  for (std::size_t index = 0; index < images.size(); ++index) {
    const IconImage& image = images[index];
    EXPECT_EQ(image.width, sides[index]);
    EXPECT_EQ(image.height, sides[index]);
    ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(sides[index] * sides[index] * 4));
    // A corner lies outside the drawing: clear. The middle is drawn: opaque.
    EXPECT_EQ(image.rgba[3], 0) << sides[index];
    const std::size_t middle = (image.rgba.size() + static_cast<std::size_t>(image.width) * 4) / 2;
    EXPECT_EQ(image.rgba[middle + 3], 255) << sides[index];
  }
}

TEST(IconFileTest, TurnsABitmapRightWayUpAsRedGreenBlueAlpha) {
  // Bottom row first, each pixel as blue, green, red, alpha.
  const std::string bottom =
      std::string("\x01\x02\x03\x04", 4) + std::string("\x05\x06\x07\x08", 4);
  const std::string top = std::string("\x11\x12\x13\x14", 4) + std::string("\x15\x16\x17\x18", 4);
  const auto images = ReadIconImages(OneBitmapIcon(bottom + top));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 2);
  EXPECT_EQ(images[0].height, 2);
  const std::vector<std::uint8_t> expected{0x13, 0x12, 0x11, 0x14, 0x17, 0x16, 0x15, 0x18,
                                           0x03, 0x02, 0x01, 0x04, 0x07, 0x06, 0x05, 0x08};
  EXPECT_EQ(images[0].rgba, expected);
}

TEST(IconFileTest, LeavesOutWhatLiesOutsideTheFileOrIsNotABitmapOf32Bits) {
  const std::string file = ProgramIcon();
  // Cut inside the directory: nothing.
  EXPECT_TRUE(ReadIconImages(std::string_view(file).substr(0, 6 + 16 * 3 + 5)).empty());
  // Cut inside the last image: every image before it remains.
  EXPECT_EQ(ReadIconImages(std::string_view(file).substr(0, file.size() - 1)).size(), 7u);
  // An entry that points past the end, or holds no bytes, is left out.
  std::string lying = file;
  lying[6 + 16 + 12 + 3] = '\x7f';
  lying[6 + 32 + 8] = lying[6 + 32 + 9] = lying[6 + 32 + 10] = lying[6 + 32 + 11] = '\0';
  EXPECT_EQ(ReadIconImages(lying).size(), 6u);
  // A count larger than the directory: only the entries that are there.
  std::string counted = file;
  counted[4] = '\xff';
  EXPECT_EQ(ReadIconImages(counted).size(), 8u);

  const std::string pixels(16, '\x40');
  ASSERT_EQ(ReadIconImages(OneBitmapIcon(pixels)).size(), 1u);
  for (const std::string& unread :
       {std::string(), std::string("\0\0\1", 3), std::string("\0\0\2\0\1\0", 6),
        std::string("\x89PNG\r\n\x1a\n"), OneBitmapIcon(pixels, 24), OneBitmapIcon(pixels, 32, 3),
        OneBitmapIcon(pixels.substr(0, 15))}) {
    EXPECT_TRUE(ReadIconImages(unread).empty());
  }
}

}  // namespace
}  // namespace vcl
