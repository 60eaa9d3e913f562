// The images of an icon file (.ico), as Windows keeps the program's icon.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// Each image of the icon file, as a file of its own that an image loader reads: a PNG as it is
// stored, a bitmap as an icon file that holds it alone. Entries that lie outside the file are left
// out; bytes that are no icon file give none.
std::vector<std::string> SplitIconFile(std::string_view file);

}  // namespace vcl
