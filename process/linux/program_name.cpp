#include "program_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

#include "proc_file.h"
#include "unique_fd.h"

namespace ruvex::linux_proc {
namespace {

// An interpreter, its one optional argument and the script; or env, its argument, the
// interpreter and the script.
constexpr int kArgumentsLookedAt = 4;
constexpr std::size_t kMaxArgumentBytes = 128 * 1024;  // MAX_ARG_STRLEN

constexpr std::string_view kDeletedSuffix = " (deleted)";

bool NamesFile(const std::string& path, const struct stat& file) {
  struct stat named {};
  return ::stat(path.c_str(), &named) == 0 && named.st_dev == file.st_dev &&
         named.st_ino == file.st_ino;
}

// The path of the file the process runs. The kernel adds " (deleted)" to it once that path no
// longer names the file, even while another hard link keeps the file: a path that still names
// it is a file really named so.
std::optional<std::string> ReadExeLink(int procFd, std::string_view pid, Patience& patience) {
  const ProcPath path{pid, "exe"};
  std::string target(4096, '\0');
  ssize_t length = 0;
  while ((length = ::readlinkat(procFd, path.c_str(), target.data(), target.size())) < 0) {
    if (!patience.TryAgainAfter(errno)) {
      return std::nullopt;
    }
  }
  target.resize(static_cast<std::size_t>(length));
  struct stat running {};
  if (target.ends_with(kDeletedSuffix) && ::fstatat(procFd, path.c_str(), &running, 0) == 0 &&
      !NamesFile(target, running)) {
    target.resize(target.size() - kDeletedSuffix.size());
  }
  return target;
}

// "PID/task/TID" of a thread of the process other than its main one, or nothing.
std::optional<std::string> OtherThreadFolder(int procFd, std::string_view pid) {
  const std::string tasks = std::string{pid} + "/task";
  UniqueFd folder{::openat(procFd, tasks.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  const std::unique_ptr<DIR, int (*)(DIR*)> listing{folder ? ::fdopendir(folder.get()) : nullptr,
                                                    &::closedir};
  if (!listing) {
    return std::nullopt;
  }
  folder.release();  // closed with the listing
  while (const dirent* thread = ::readdir(listing.get())) {
    const std::string_view id{thread->d_name};
    if (id != "." && id != ".." && id != pid) {
      return tasks + "/" + std::string{id};
    }
  }
  return std::nullopt;
}

std::optional<std::string> CompleteFrom(int procFd, std::string_view folder, std::string_view cut,
                                        bool& sawProgram, Patience& patience) {
  if (const auto exe = ReadExeLink(procFd, folder, patience)) {
    if (const auto name = LastPathComponent(*exe); name.starts_with(cut)) {
      return std::string{name};
    }
  }
  const auto arguments = ReadUpTo(procFd, ProcPath{folder, "cmdline"}, kMaxArgumentBytes, 4096,
                                  kArgumentsLookedAt, patience);
  sawProgram = arguments && !arguments->empty();
  std::string_view rest = arguments ? std::string_view{*arguments} : std::string_view{};
  for (int looked = 0; looked < kArgumentsLookedAt && !rest.empty(); ++looked) {
    const std::string_view argument = rest.substr(0, rest.find('\0'));
    rest.remove_prefix(std::min(argument.size() + 1, rest.size()));
    if (const auto name = LastPathComponent(argument); name.starts_with(cut)) {
      return std::string{name};
    }
  }
  return std::nullopt;
}

bool IsWindowsPath(std::string_view path) {
  const bool drive =
      path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  return drive || path.starts_with("\\\\");
}

}  // namespace

std::optional<std::string> CompleteCutName(int procFd, std::string_view pid, std::string_view cut,
                                           Patience& patience) {
  bool sawProgram = false;
  if (auto name = CompleteFrom(procFd, pid, cut, sawProgram, patience); name || sawProgram) {
    return name;
  }
  // A main thread that has ended has no program any more; the other threads still share it.
  if (const auto thread = OtherThreadFolder(procFd, pid)) {
    return CompleteFrom(procFd, *thread, cut, sawProgram, patience);
  }
  return std::nullopt;
}

std::string_view LastPathComponent(std::string_view path) {
  const auto separator = path.find_last_of(IsWindowsPath(path) ? "/\\" : "/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace ruvex::linux_proc
