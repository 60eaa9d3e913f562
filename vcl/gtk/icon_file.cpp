/*
 * Decodes an icon file's bytes into RGBA images. ReadIconImages walks the directory, checks that
 * an entry's data lies inside the file and passes that slice to ReadBitmap, which validates the
 * header, turns the rows top first and reorders the channels. An image that fails a check is
 * skipped and the walk goes on.
 */
#include "icon_file.h"

#include <cstddef>
#include <optional>

namespace vcl {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kBitmapHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kUncompressed = 0;     // BI_RGB
constexpr int kLargestSide = 256;

// Reads from the highest byte down: bytes 00 01 give 0x0100, 256. The caller must have checked the
// bounds. The unsigned cast stops a byte of 0x80 or more from sign-extending over the others.
std::uint32_t Little(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = count; i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// A bitmap as an icon file stores it: its header, then its rows of blue, green, red and alpha,
// bottom row first, then a mask of one bit a pixel that alpha makes of no use. Its header gives
// twice its height, counting the mask.
std::optional<IconImage> ReadBitmap(std::string_view bitmap) {
  // The size test comes first, so the header reads after it stay in bounds.
  if (bitmap.size() < kBitmapHeaderSize || Little(bitmap, 0, 4) != kBitmapHeaderSize ||
      Little(bitmap, 14, 2) != 32 || Little(bitmap, 16, 4) != kUncompressed) {
    return std::nullopt;
  }
  const std::uint32_t width = Little(bitmap, 4, 4);
  const std::uint32_t doubledHeight = Little(bitmap, 8, 4);
  // A negative height, read as unsigned, exceeds the limit and is refused too.
  if (width == 0 || width > kLargestSide || doubledHeight == 0 ||
      doubledHeight > 2 * kLargestSide || doubledHeight % 2 != 0) {
    return std::nullopt;
  }
  const std::size_t height = doubledHeight / 2;
  const std::size_t rowBytes = std::size_t{width} * 4;
  if (bitmap.size() - kBitmapHeaderSize < rowBytes * height) {
    return std::nullopt;
  }
  IconImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgba.resize(rowBytes * height);
  for (std::size_t row = 0; row < height; ++row) {
    // With 32 rows of 128 bytes, output row 0 comes from offset 40 + 31 * 128 = 4008.
    const std::string_view from = bitmap.substr(kBitmapHeaderSize + (height - 1 - row) * rowBytes);
    std::uint8_t* to = image.rgba.data() + row * rowBytes;
    for (std::size_t pixel = 0; pixel < rowBytes; pixel += 4) {
      to[pixel] = static_cast<std::uint8_t>(from[pixel + 2]);
      to[pixel + 1] = static_cast<std::uint8_t>(from[pixel + 1]);
      to[pixel + 2] = static_cast<std::uint8_t>(from[pixel]);
      to[pixel + 3] = static_cast<std::uint8_t>(from[pixel + 3]);
    }
  }
  return image;
}

}  // namespace

std::vector<IconImage> ReadIconImages(std::string_view file) {
  std::vector<IconImage> images;
  if (file.size() < kHeaderSize || Little(file, 0, 2) != 0 || Little(file, 2, 2) != 1) {
    return images;
  }
  const std::size_t count = Little(file, 4, 2);
  for (std::size_t index = 0; index < count; ++index) {
    const std::size_t entry = kHeaderSize + index * kEntrySize;
    // Later entries lie further on still, so the walk can stop.
    if (entry + kEntrySize > file.size()) break;
    const std::size_t size = Little(file, entry + 8, 4);
    const std::size_t offset = Little(file, entry + 12, 4);
    // Testing the offset first keeps the subtraction from wrapping, and no sum of the two can
    // overflow.
    if (offset > file.size() || size > file.size() - offset) continue;
    if (auto image = ReadBitmap(file.substr(offset, size))) {
      images.push_back(std::move(*image));
    }
  }
  return images;
}

}  // namespace vcl
