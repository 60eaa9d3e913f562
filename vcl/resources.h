// Named resources built into the program, such as a form's description.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vcl {

// Win32: the RCDATA resource of that name; "MAINICON" finds nothing, as the icon is an ICON
// resource there. GTK: the resource embedded under that name, the icon file MAINICON among them.
std::optional<std::string> LoadNamedResource(std::string_view name);

}  // namespace vcl
