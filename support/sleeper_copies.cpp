/*
 * Copies the sleeper once per name and starts it on each call; the deque keeps references returned
 * earlier valid.
 */
#include "sleeper_copies.h"

#include "own_folder.h"

namespace ruvex::testing_support {

ChildProcess& SleeperCopies::Start(const std::filesystem::path& name) {
  const std::filesystem::path path = folder_.path() / name;
  if (!std::filesystem::exists(path)) folder_.Copy(SleeperProgram(), name);
  return running_.emplace_back(path);
}

}  // namespace ruvex::testing_support
