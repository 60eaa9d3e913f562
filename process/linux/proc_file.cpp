/*
 * Opens and reads files relative to a folder descriptor, giving nothing on failure. Each system
 * call goes through Retried, which asks Patience after an error whether to try again. The caller
 * passes one Patience through many calls, so they draw on the same waiting time and the same count
 * of interruptions.
 */
#include "proc_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace ruvex::linux_proc {

ProcPath::ProcPath(std::string_view pid, std::string_view file) {
  // A pid has at most 10 digits and the files named here are short; a path that would not fit
  // stays empty, which names no file.
  if (pid.size() + file.size() + 2 > text_.size()) {
    return;
  }
  auto* out = std::copy(pid.begin(), pid.end(), text_.begin());
  if (!pid.empty()) {
    *out++ = '/';
  }
  // No NUL is written: the array starts zeroed and the check above leaves room for one.
  std::copy(file.begin(), file.end(), out);
}

bool Patience::TryAgainAfter(int error) {
  switch (error) {
    case EINTR:
      // The count is never reset, so the 101st interruption in this object's life gives up.
      return ++interruptions_ <= 100;
    case EAGAIN:
    case ENOMEM:
    case ENOBUFS:
    case EMFILE:
    case ENFILE:
      // Waits double from 500 µs: six of them, up to 16 ms, use 31.5 of the 50 ms, and the 18.5
      // left do not cover the next, of 32. From then on each shortage fails at once.
      if (left_ < nextWait_) {
        return false;
      }
      std::this_thread::sleep_for(nextWait_);
      left_ -= nextWait_;
      nextWait_ *= 2;
      return true;
    default:
      return false;  // gone (ENOENT, ESRCH), or not ours to look at
  }
}

UniqueFd OpenFile(int folderFd, const ProcPath& path, Patience& patience, int moreFlags) {
  return UniqueFd{Retried(patience, [&] {
    return ::openat(folderFd, path.c_str(), O_RDONLY | O_CLOEXEC | moreFlags);
  })};
}

std::optional<std::string_view> ReadSmallFile(int folderFd, const ProcPath& path,
                                              std::span<char> buffer, Patience& patience) {
  const UniqueFd file = OpenFile(folderFd, path, patience);
  if (!file) {
    return std::nullopt;
  }
  const ssize_t got =
      Retried(patience, [&] { return ::read(file.get(), buffer.data(), buffer.size()); });
  if (got < 0) {
    return std::nullopt;
  }
  return std::string_view{buffer.data(), static_cast<std::size_t>(got)};
}

std::optional<std::string_view> ReadWholeFile(int folderFd, const ProcPath& path,
                                              std::span<char> room, std::string& overflow,
                                              Patience& patience) {
  const UniqueFd file = OpenFile(folderFd, path, patience);
  if (!file) {
    return std::nullopt;
  }
  std::size_t size = 0;
  while (size < room.size()) {
    const ssize_t got = Retried(
        patience, [&] { return ::read(file.get(), room.data() + size, room.size() - size); });
    if (got < 0) {
      return std::nullopt;
    }
    if (got == 0) {
      return std::string_view{room.data(), size};
    }
    size += static_cast<std::size_t>(got);
  }
  // A file that fills `room` exactly comes here too, since only a read of 0 bytes proves its end.
  overflow.assign(room.data(), size);
  constexpr std::size_t kPage = 4096;
  for (;;) {
    const std::size_t had = overflow.size();
    overflow.resize(had + kPage);
    const ssize_t got =
        Retried(patience, [&] { return ::read(file.get(), overflow.data() + had, kPage); });
    if (got < 0) {
      return std::nullopt;
    }
    // Cuts off the part of the page that the read did not fill; at the end, that is the whole
    // page.
    overflow.resize(had + static_cast<std::size_t>(got));
    if (got == 0) {
      // The view points into `overflow`, so it holds only while the caller leaves that string
      // alone.
      return overflow;
    }
  }
}

}  // namespace ruvex::linux_proc
