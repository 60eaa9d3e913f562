/*
 * Hands out a folder's names one by one from a buffer of getdents64 records, asking the kernel for
 * more once the buffer is used up.
 */
#include "dirent_listing.h"

#include <unistd.h>

namespace ruvex::linux_proc {

std::optional<std::string_view> DirentListing::Next(Patience& patience) {
  if (read_ == listed_) {
    const ssize_t got =
        Retried(patience, [&] { return ::getdents64(folderFd_, room_.data(), room_.size()); });
    if (got <= 0) {
      return std::nullopt;
    }
    listed_ = static_cast<std::size_t>(got);
    read_ = 0;
  }
  const auto* item = reinterpret_cast<const dirent64*>(room_.data() + read_);
  // Records differ in length, so d_reclen is what leads to the next one.
  read_ += item->d_reclen;
  return std::string_view{item->d_name};
}

bool DirentListing::Rewind() {
  listed_ = read_ = 0;
  return ::lseek(folderFd_, 0, SEEK_SET) == 0;
}

}  // namespace ruvex::linux_proc
