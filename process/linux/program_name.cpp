#include "program_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "proc_file.h"

namespace ruvex::linux_proc {
namespace {

constexpr std::size_t kMaxArgumentBytes = 128 * 1024;  // MAX_ARG_STRLEN
constexpr std::string_view kDeletedSuffix = " (deleted)";

std::optional<std::string> ReadExeLink(int procFd, std::string_view pid) {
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

}  // namespace

std::string CompleteName(int procFd, std::string_view pid, std::string_view kernelName) {
  if (kernelName.size() != kKernelNameBytes) {
    return std::string{kernelName};
  }
  if (const auto arguments = ReadUpTo(procFd, ProcPath{pid, "cmdline"}, kMaxArgumentBytes, 4096)) {
    const std::string_view argv0{arguments->c_str()};
    if (const auto name = LastPathComponent(argv0); name.starts_with(kernelName)) {
      return std::string{name};
    }
  }
  if (const auto exe = ReadExeLink(procFd, pid)) {
    if (const auto name = LastPathComponent(*exe); name.starts_with(kernelName)) {
      return std::string{name};
    }
  }
  return std::string{kernelName};
}

std::string_view LastPathComponent(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace ruvex::linux_proc
