// The table behind named resources where the platform keeps none in the executable file, as on
// Linux. The build turns each resource file into a source file that registers its bytes here
// when the program starts (cmake/embed_resource.cmake).
#pragma once

#include <string_view>

namespace vcl {

struct NamedResource {
  std::string_view name;
  std::string_view bytes;
};

bool RegisterNamedResource(NamedResource resource);

}  // namespace vcl
