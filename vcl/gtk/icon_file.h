// The images of an icon file (.ico), as Windows keeps the program's icon.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vcl {

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // top row first, 4 bytes a pixel, alpha not premultiplied
};

// The bitmaps of 32 bits a pixel that the icon file holds, the program's icon among them, read
// here rather than by an image loader, which costs a start-up milliseconds to find and load.
// Images stored another way (a PNG, fewer bits a pixel) are left out, as are entries that lie
// outside the file; bytes that are no icon file give none.
std::vector<IconImage> ReadIconImages(std::string_view file);

}  // namespace vcl
