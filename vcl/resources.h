// Named resources built into the program, such as a form's description.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vcl {

std::optional<std::string> LoadNamedResource(std::string_view name);

}  // namespace vcl
