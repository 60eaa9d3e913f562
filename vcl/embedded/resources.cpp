/*
 * Keeps named resources in a list in memory, filled by registration and searched by exact name.
 */
#include "resources.h"

#include <algorithm>
#include <vector>

#include "named_resource_table.h"

namespace vcl {
namespace {

// Made on first use, so that registering works from another source file's static initializers,
// whatever order they run in.
std::vector<NamedResource>& Table() {
  static std::vector<NamedResource> table;
  return table;
}

}  // namespace

bool RegisterNamedResource(NamedResource resource) {
  Table().push_back(resource);
  return true;
}

std::optional<std::string> LoadNamedResource(std::string_view name) {
  const auto& table = Table();
  // If a name was registered twice, the first one is found.
  const auto found = std::find_if(table.begin(), table.end(),
                                  [&](const NamedResource& r) { return r.name == name; });
  if (found == table.end()) return std::nullopt;
  return std::string(found->bytes);
}

}  // namespace vcl
