// Reading the small files that /proc keeps for each process.
#pragma once

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "unique_fd.h"

namespace ruvex::linux_proc {

// "PID/file", a path relative to an open /proc; or just "file", relative to a /proc/PID folder.
class ProcPath {
 public:
  ProcPath() = default;  // names no file
  ProcPath(std::string_view pid, std::string_view file);
  explicit ProcPath(std::string_view file) : ProcPath({}, file) {}
  const char* c_str() const { return text_.data(); }

 private:
  std::array<char, 64> text_{};
};

// How long one press may wait, in all, for a shortage to pass: of memory, or of descriptors
// while another thread holds many. A shortage that lasts costs each read one try once it is
// spent, so a press under a tight limit still ends in moments.
class Patience {
 public:
  // Whether a call that failed with `error` is worth another try: after an interruption at
  // once, after a shortage once a moment has passed, while patience lasts.
  bool TryAgainAfter(int error);

 private:
  std::chrono::microseconds left_{50'000};
  std::chrono::microseconds nextWait_{500};
  int interruptions_ = 0;
};

// A system call that returns -1 on failure, made again while `patience` says it is worth it.
template <typename Call>
auto Retried(Patience& patience, Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || !patience.TryAgainAfter(errno)) {
      return result;
    }
  }
}

// The file opened to be read, or no descriptor when the process is gone, may not be looked at,
// or a shortage outlasted `patience`.
UniqueFd OpenFile(int folderFd, const ProcPath& path, Patience& patience, int moreFlags = 0);

// A small file read with one call into `buffer`, which procfs fills with the whole of it.
std::optional<std::string_view> ReadSmallFile(int folderFd, const ProcPath& path,
                                              std::span<char> buffer, Patience& patience);

// A file read whole, however long: into `room` while it fits, and the whole of it into `overflow`
// once it does not, a page at a time: a status grows with the process's supplementary groups past
// any room set aside for it. The room needs no memory to be found at the time, which a process at
// its address-space limit has not. Nothing when it could not be read to its end; std::bad_alloc
// when a file longer than `room` finds no memory to hold it.
std::optional<std::string_view> ReadWholeFile(int folderFd, const ProcPath& path,
                                              std::span<char> room, std::string& overflow,
                                              Patience& patience);

}  // namespace ruvex::linux_proc
