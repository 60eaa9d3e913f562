/*
 * Starts sleeper processes under chosen names, each from a copy of the sleeper program in the
 * object's folder.
 */
#include "sleeper_copies.h"

#include <filesystem>

#include "own_folder.h"

namespace ruvex::testing_support {

ChildProcess& SleeperCopies::Start(const std::string& name) {
  const std::filesystem::path path = folder_.path() / name;
  // A second start under a name reuses its file, which the first may still be running.
  if (!std::filesystem::exists(path)) folder_.Copy(SleeperProgram(), name);
  // Held through a pointer, the process keeps its address when running_ grows.
  return *running_.emplace_back(std::make_unique<ChildProcess>(path));
}

}  // namespace ruvex::testing_support
