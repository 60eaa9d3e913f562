// A folder listed as it is read, with getdents64 into room that the caller gives: listing one
// allocates nothing.
#pragma once

#include <dirent.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "proc_file.h"

namespace ruvex::linux_proc {

class DirentListing {
 public:
  // `folderFd` stays the caller's; `room` must be aligned for dirent64.
  DirentListing(int folderFd, std::span<char> room) : folderFd_(folderFd), room_(room) {}

  // The next name in the folder, valid until the next call; nothing at the end, or when the
  // folder cannot be read for longer than `patience` lasts.
  std::optional<std::string_view> Next(Patience& patience);

  // From the start again.
  bool Rewind();

 private:
  int folderFd_;
  std::span<char> room_;
  std::size_t listed_ = 0;
  std::size_t read_ = 0;
};

}  // namespace ruvex::linux_proc
