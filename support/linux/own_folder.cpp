/*
 * Locates programs beside the running executable through its /proc link, whatever the working
 * directory.
 */
#include "own_folder.h"

namespace ruvex::testing_support {

std::filesystem::path OwnFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::filesystem::path SleeperProgram() { return OwnFolder() / "ruvex_sleeper"; }

}  // namespace ruvex::testing_support
