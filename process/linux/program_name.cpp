#include "program_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "unique_fd.h"

namespace ruvex::linux_proc {
namespace {

constexpr std::uint64_t kKernelThreadFlag = 0x00200000;  // PF_KTHREAD
constexpr std::size_t kKernelNameBytes = 15;             // TASK_COMM_LEN less its NUL
constexpr std::size_t kStatPrefixBytes = 512;          // reaches the flags field: the name is short
constexpr std::size_t kMaxArgumentBytes = 128 * 1024;  // MAX_ARG_STRLEN
constexpr std::string_view kDeletedSuffix = " (deleted)";

class ProcPath {
 public:
  ProcPath(std::uint32_t pid, const char* file) {
    std::snprintf(text_.data(), text_.size(), "%u/%s", pid, file);
  }
  const char* c_str() const { return text_.data(); }

 private:
  std::array<char, 32> text_{};
};

// Reads the start of a file below /proc, up to `limit` bytes, in reads of `chunk` bytes. It
// stops at the end, which procfs marks by a short read, or after a NUL byte.
std::optional<std::string> ReadUpTo(int procFd, const ProcPath& path, std::size_t limit,
                                    std::size_t chunk) {
  const UniqueFd fd{::openat(procFd, path.c_str(), O_RDONLY | O_CLOEXEC)};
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
    const bool shortRead = static_cast<std::size_t>(got) < text.size() - start;
    text.resize(start + static_cast<std::size_t>(got));
    if (shortRead || text.find('\0', start) != std::string::npos) {
      break;
    }
  }
  return text;
}

std::optional<std::string> ReadExeLink(int procFd, std::uint32_t pid) {
  const ProcPath path{pid, "exe"};
  std::string target(4096, '\0');
  const ssize_t length = ::readlinkat(procFd, path.c_str(), target.data(), target.size());
  if (length < 0) {
    return std::nullopt;
  }
  target.resize(static_cast<std::size_t>(length));
  struct stat file {};
  if (target.ends_with(kDeletedSuffix) && ::fstatat(procFd, path.c_str(), &file, 0) == 0 &&
      file.st_nlink == 0) {
    target.resize(target.size() - kDeletedSuffix.size());
  }
  return target;
}

// The kernel's name may have been cut at 15 bytes: prefer the full name that begins with it.
std::string CompleteName(int procFd, std::uint32_t pid, std::string_view cut) {
  if (const auto arguments = ReadUpTo(procFd, ProcPath{pid, "cmdline"}, kMaxArgumentBytes, 4096)) {
    const std::string_view argv0{arguments->c_str()};
    if (const auto name = LastPathComponent(argv0); name.starts_with(cut)) {
      return std::string{name};
    }
  }
  if (const auto exe = ReadExeLink(procFd, pid)) {
    if (const auto name = LastPathComponent(*exe); name.starts_with(cut)) {
      return std::string{name};
    }
  }
  return std::string{cut};
}

}  // namespace

std::optional<StatFields> ParseStat(std::string_view line) {
  const auto open = line.find('(');
  const auto close = line.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  StatFields fields{line.substr(open + 1, close - open - 1), '\0', 0};
  // After the name: " state ppid pgrp session tty_nr tpgid flags ..."
  std::string_view rest = line.substr(close + 1);
  for (int field = 3; field <= 9; ++field) {
    if (!rest.starts_with(' ') || rest.size() < 2) {
      return std::nullopt;
    }
    rest.remove_prefix(1);
    const auto end = std::min(rest.find(' '), rest.size());
    const std::string_view token = rest.substr(0, end);
    if (field == 3) {
      if (token.size() != 1) {
        return std::nullopt;
      }
      fields.state = token.front();
    } else if (field == 9) {
      const auto [stop, error] =
          std::from_chars(token.data(), token.data() + token.size(), fields.flags);
      if (error != std::errc{} || stop != token.data() + token.size()) {
        return std::nullopt;
      }
    }
    rest.remove_prefix(end);
  }
  return fields;
}

bool IsEndableProgram(const StatFields& fields) {
  const bool zombie = fields.state == 'Z' || fields.state == 'X' || fields.state == 'x';
  return !zombie && (fields.flags & kKernelThreadFlag) == 0;
}

std::string_view LastPathComponent(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> ReadProgramName(int procFd, std::uint32_t pid) {
  const auto stat = ReadUpTo(procFd, ProcPath{pid, "stat"}, kStatPrefixBytes, kStatPrefixBytes);
  if (!stat) {
    return std::nullopt;
  }
  const auto fields = ParseStat(*stat);
  if (!fields || !IsEndableProgram(*fields)) {
    return std::nullopt;
  }
  if (fields->name.size() == kKernelNameBytes) {
    return CompleteName(procFd, pid, fields->name);
  }
  return std::string{fields->name};
}

}  // namespace ruvex::linux_proc
