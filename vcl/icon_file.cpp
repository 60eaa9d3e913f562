/*
 * Splits an icon file into files that each hold one image. A PNG is copied as stored; other image
 * data gets a new header and a one-entry directory in front. The image data itself is not
 * validated.
 */
#include "icon_file.h"

#include <cstdint>

namespace vcl {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

std::uint32_t Little(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = count; i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// The inverse of Little: 22 in four bytes is 16 00 00 00 in hexadecimal.
void AppendLittle(std::string& out, std::uint32_t value, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    out += static_cast<char>((value >> (8 * i)) & 0xFFu);
  }
}

}  // namespace

std::vector<std::string> SplitIconFile(std::string_view file) {
  std::vector<std::string> images;
  if (file.size() < kHeaderSize || Little(file, 0, 2) != 0 || Little(file, 2, 2) != 1) {
    return images;
  }
  const std::size_t count = Little(file, 4, 2);
  for (std::size_t index = 0; index < count; ++index) {
    const std::size_t entry = kHeaderSize + index * kEntrySize;
    if (entry + kEntrySize > file.size()) break;
    const std::size_t size = Little(file, entry + 8, 4);
    const std::size_t offset = Little(file, entry + 12, 4);
    // The offset is tested before it is subtracted, so the difference cannot wrap.
    if (offset > file.size() || size > file.size() - offset || size == 0) continue;
    const std::string_view image = file.substr(offset, size);
    if (image.starts_with(kPngSignature)) {
      images.emplace_back(image);
      continue;
    }
    // The same directory entry, now pointing just past the one-entry directory.
    std::string alone(file.substr(0, 4));
    AppendLittle(alone, 1, 2);
    // The entry's first 12 bytes, its data size among them, still hold; only the offset changes,
    // to 6 + 16 = 22.
    alone += file.substr(entry, 12);
    AppendLittle(alone, static_cast<std::uint32_t>(kHeaderSize + kEntrySize), 4);
    alone += image;
    images.push_back(std::move(alone));
  }
  return images;
}

}  // namespace vcl
