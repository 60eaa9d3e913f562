// Copies of the sleeper program, started under names no other program has, for tests that end
// processes by name.
#pragma once

#include <deque>
#include <filesystem>

#include "child_process.h"
#include "temp_folder.h"

namespace ruvex::testing_support {

// Copies of the sleeper under chosen names, in a folder of their own.
class SleeperCopies {
 public:
  // Starts a copy named `name`, the copy made first if there is none by that name yet.
  ChildProcess& Start(const std::filesystem::path& name);
  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
  std::deque<ChildProcess> running_;  // ended before their folder goes
};

}  // namespace ruvex::testing_support
