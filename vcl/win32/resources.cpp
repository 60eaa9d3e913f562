/*
 * Copies a named RCDATA resource of the program into a string, or returns nullopt if any step of
 * finding it fails.
 */
#include "resources.h"

#include <windows.h>

namespace vcl {

std::optional<std::string> LoadNamedResource(std::string_view name) {
  const std::wstring wideName(name.begin(), name.end());  // resource names are ASCII
  const HRSRC resource = FindResourceW(nullptr, wideName.c_str(), RT_RCDATA);
  const HGLOBAL loaded = resource != nullptr ? LoadResource(nullptr, resource) : nullptr;
  const void* const bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  // The explicit size keeps zero bytes inside the data.
  return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, resource));
}

}  // namespace vcl
