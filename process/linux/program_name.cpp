#include "program_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "proc_file.h"

namespace ruvex::linux_proc {
namespace {

// An interpreter, its one optional argument and the script; or env, its argument, the
// interpreter and the script.
constexpr int kArgumentsLookedAt = 4;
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

// "PID/task/TID" of a thread of the process other than its main one, or nothing.
std::optional<std::string> OtherThreadFolder(int procFd, std::string_view pid) {
  const std::string tasks = std::string{pid} + "/task";
  const int fd = ::openat(procFd, tasks.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::unique_ptr<DIR, int (*)(DIR*)> listing{fd >= 0 ? ::fdopendir(fd) : nullptr,
                                                    &::closedir};
  if (!listing) {
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  while (const dirent* thread = ::readdir(listing.get())) {
    const std::string_view id{thread->d_name};
    if (id != "." && id != ".." && id != pid) {
      return tasks + "/" + std::string{id};
    }
  }
  return std::nullopt;
}

std::optional<std::string> CompleteFrom(int procFd, std::string_view folder, std::string_view cut,
                                        bool& sawProgram) {
  if (const auto exe = ReadExeLink(procFd, folder)) {
    if (const auto name = LastPathComponent(*exe); name.starts_with(cut)) {
      return std::string{name};
    }
  }
  const auto arguments =
      ReadUpTo(procFd, ProcPath{folder, "cmdline"}, kMaxArgumentBytes, 4096, kArgumentsLookedAt);
  sawProgram = arguments && !arguments->empty();
  std::string_view rest = arguments ? std::string_view{*arguments} : std::string_view{};
  for (int looked = 0; looked < kArgumentsLookedAt && !rest.empty(); ++looked) {
    const std::string_view argument = rest.substr(0, rest.find('\0'));
    rest.remove_prefix(std::min(argument.size() + 1, rest.size()));
    if (const auto name = LastPathComponent(argument, true); name.starts_with(cut)) {
      return std::string{name};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CompleteCutName(int procFd, std::string_view pid, std::string_view cut) {
  bool sawProgram = false;
  if (auto name = CompleteFrom(procFd, pid, cut, sawProgram); name || sawProgram) {
    return name;
  }
  // A main thread that has ended has no program any more; the other threads still share it.
  if (const auto thread = OtherThreadFolder(procFd, pid)) {
    return CompleteFrom(procFd, *thread, cut, sawProgram);
  }
  return std::nullopt;
}

std::string_view LastPathComponent(std::string_view path, bool windowsToo) {
  const auto separator = path.find_last_of(windowsToo ? "/\\" : "/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace ruvex::linux_proc
