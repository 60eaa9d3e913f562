// Reading the small files that /proc keeps for each process.
#pragma once

#include <array>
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

// The file opened to be read, or no descriptor when the process is gone or may not be looked at.
UniqueFd OpenFile(int folderFd, const ProcPath& path);

// One read of an open file into `buffer`, which procfs fills with the whole of a small file.
std::optional<std::string_view> ReadOnce(const UniqueFd& file, std::span<char> buffer);

// The start of a file, up to `limit` bytes, read in pieces of `chunk` until its end or until it
// holds `nulls` NUL bytes.
std::optional<std::string> ReadUpTo(int folderFd, const ProcPath& path, std::size_t limit,
                                    std::size_t chunk, int nulls);

}  // namespace ruvex::linux_proc
