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
  std::copy(file.begin(), file.end(), out);
}

bool Patience::TryAgainAfter(int error) {
  switch (error) {
    case EINTR:
      return ++interruptions_ <= 100;
    case EAGAIN:
    case ENOMEM:
    case ENOBUFS:
    case EMFILE:
    case ENFILE:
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

UniqueFd OpenFile(int folderFd, const ProcPath& path, Patience& patience) {
  for (;;) {
    UniqueFd file{::openat(folderFd, path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file || !patience.TryAgainAfter(errno)) {
      return file;
    }
  }
}

namespace {

ssize_t Read(int fd, char* into, std::size_t size, Patience& patience) {
  for (;;) {
    const ssize_t got = ::read(fd, into, size);
    if (got >= 0 || !patience.TryAgainAfter(errno)) {
      return got;
    }
  }
}

}  // namespace

std::optional<std::string_view> ReadSmallFile(int folderFd, const ProcPath& path,
                                              std::span<char> buffer, Patience& patience) {
  const UniqueFd file = OpenFile(folderFd, path, patience);
  if (!file) {
    return std::nullopt;
  }
  const ssize_t got = Read(file.get(), buffer.data(), buffer.size(), patience);
  if (got < 0) {
    return std::nullopt;
  }
  return std::string_view{buffer.data(), static_cast<std::size_t>(got)};
}

std::optional<std::string> ReadUpTo(int folderFd, const ProcPath& path, std::size_t limit,
                                    std::size_t chunk, int nulls, Patience& patience) {
  const UniqueFd fd = OpenFile(folderFd, path, patience);
  if (!fd) {
    return std::nullopt;
  }
  std::string text;
  while (text.size() < limit) {
    const std::size_t start = text.size();
    text.resize(std::min(start + chunk, limit));
    const ssize_t got = Read(fd.get(), text.data() + start, text.size() - start, patience);
    if (got < 0) {
      return std::nullopt;
    }
    // procfs marks the end by a short read.
    const bool shortRead = static_cast<std::size_t>(got) < text.size() - start;
    text.resize(start + static_cast<std::size_t>(got));
    nulls -=
        static_cast<int>(std::count(text.begin() + static_cast<long>(start), text.end(), '\0'));
    if (shortRead || nulls <= 0) {
      break;
    }
  }
  return text;
}

}  // namespace ruvex::linux_proc
