#include "proc_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "unique_fd.h"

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

UniqueFd OpenFile(int folderFd, const ProcPath& path) {
  return UniqueFd{::openat(folderFd, path.c_str(), O_RDONLY | O_CLOEXEC)};
}

std::optional<std::string_view> ReadOnce(const UniqueFd& file, std::span<char> buffer) {
  if (!file) {
    return std::nullopt;
  }
  const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
  if (got < 0) {
    return std::nullopt;
  }
  return std::string_view{buffer.data(), static_cast<std::size_t>(got)};
}

std::optional<std::string> ReadUpTo(int folderFd, const ProcPath& path, std::size_t limit,
                                    std::size_t chunk, int nulls) {
  const UniqueFd fd = OpenFile(folderFd, path);
  if (!fd) {
    return std::nullopt;
  }
  std::string text;
  while (text.size() < limit) {
    const std::size_t start = text.size();
    text.resize(std::min(start + chunk, limit));
    const ssize_t got = ::read(fd.get(), text.data() + start, text.size() - start);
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
