#include "own_folder.h"

namespace ruvex::testing_support {

std::filesystem::path OwnFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace ruvex::testing_support
