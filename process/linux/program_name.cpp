#include "program_name.h"

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "dirent_listing.h"
#include "process_services.h"

namespace ruvex::linux_proc {
namespace {

constexpr std::size_t kMaxArgumentBytes = 128 * 1024;  // MAX_ARG_STRLEN

constexpr std::string_view kDeletedSuffix = " (deleted)";

bool IsWindowsPath(std::string_view path) {
  const bool drive =
      path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  return drive || path.starts_with("\\\\");
}

// The path of the file the process runs, into `room`. The kernel adds " (deleted)" to it once
// that path no longer names the file, even while another hard link keeps the file: a path that
// still names it is a file really named so.
std::optional<std::string_view> ReadExeLink(int procFd, std::string_view folder, NameRoom& room,
                                            Patience& patience) {
  const ProcPath link{folder, "exe"};
  char* const path = room.path.data();
  const ssize_t length = Retried(
      patience, [&] { return ::readlinkat(procFd, link.c_str(), path, room.path.size() - 1); });
  if (length < 0) {
    return std::nullopt;
  }
  path[length] = '\0';
  std::string_view target{path, static_cast<std::size_t>(length)};
  if (!target.ends_with(kDeletedSuffix)) {
    return target;
  }
  struct stat running {};
  struct stat named {};
  const bool namesRunningFile =
      Retried(patience, [&] { return ::fstatat(procFd, link.c_str(), &running, 0); }) == 0 &&
      Retried(patience, [&] { return ::stat(path, &named); }) == 0 &&
      named.st_dev == running.st_dev && named.st_ino == running.st_ino;
  if (!namesRunningFile) {
    target.remove_suffix(kDeletedSuffix.size());
  }
  return target;
}

// Scans the process's arguments, read in pieces into `room`.
void ScanArguments(int procFd, std::string_view folder, NameRoom& room, Patience& patience) {
  ArgumentScan& scan = room.scan.emplace();
  const UniqueFd file = OpenFile(procFd, ProcPath{folder, "cmdline"}, patience);
  if (!file) {
    return;
  }
  constexpr std::size_t kMaxBytes = ArgumentScan::kArgumentsLookedAt * kMaxArgumentBytes;
  for (std::size_t total = 0; total < kMaxBytes;) {
    const ssize_t got =
        Retried(patience, [&] { return ::read(file.get(), room.piece.data(), room.piece.size()); });
    if (got <= 0) {
      break;
    }
    total += static_cast<std::size_t>(got);
    if (scan.Feed({room.piece.data(), static_cast<std::size_t>(got)})) {
      return;
    }
  }
  scan.Finish();
}

// What the argument's `path` leads to, in the process's own root and from its working folder.
ArgumentFile LookAt(int procFd, std::string_view folder, std::string_view path, NameRoom& room,
                    Patience& patience) {
  const std::string_view parts[] = {folder, path.starts_with('/') ? "/root" : "/cwd/", path};
  std::size_t size = 0;
  for (const auto part : parts) {
    if (size + part.size() >= room.piece.size()) {
      return ArgumentFile::kUnknown;
    }
    std::memcpy(room.piece.data() + size, part.data(), part.size());
    size += part.size();
  }
  room.piece[size] = '\0';
  struct stat file {};
  if (Retried(patience, [&] { return ::fstatat(procFd, room.piece.data(), &file, 0); }) != 0) {
    return ArgumentFile::kUnknown;
  }
  return S_ISREG(file.st_mode) && (file.st_mode & 0111) != 0 ? ArgumentFile::kRunnable
                                                             : ArgumentFile::kOther;
}

// Whether `bytes`, decoded into `room.decoded`, lowers to `lowerTarget`.
bool NamesTarget(std::string_view bytes, std::u16string_view lowerTarget, NameRoom& room) {
  DecodeProgramName(bytes, false, room.decoded);
  if (room.decoded.size() != lowerTarget.size()) {
    return false;
  }
  room.lower.assign(room.decoded);
  process_services::LowerCase(room.lower);
  return room.lower == lowerTarget;
}

enum class Completed { kTarget, kOther, kNoProgram };

// Whether a name of the process in `folder`, of the kernel name `cut` that is cut to 15 bytes,
// is the target: then it is in `room.decoded`. The arguments are read only when its file's
// name is not the target. A process that shows no program may have ended.
Completed CompleteFrom(int procFd, std::string_view folder, std::string_view cut,
                       std::u16string_view lowerTarget, NameRoom& room, Patience& patience) {
  const auto exe = ReadExeLink(procFd, folder, room, patience);
  const auto file = exe ? std::optional{LastPathComponent(*exe)} : std::nullopt;
  if (NamesOf(cut, file, std::nullopt).file && NamesTarget(*file, lowerTarget, room)) {
    return Completed::kTarget;
  }
  ScanArguments(procFd, folder, room, patience);
  const auto arguments = room.scan->Arguments();
  if (!exe && arguments.empty()) {
    return Completed::kNoProgram;
  }
  ProcessNames names =
      NamesOf(cut, file, arguments.empty() ? std::nullopt : std::optional{arguments[0].name});
  if (!names.started) {
    std::size_t count = 0;
    for (const auto& argument : arguments.subspan(std::min<std::size_t>(1, arguments.size()))) {
      if (argument.name.starts_with(cut)) {
        const ArgumentFile kind = argument.path
                                      ? LookAt(procFd, folder, *argument.path, room, patience)
                                      : ArgumentFile::kUnknown;
        room.arguments[count++] = Argument{argument.name, kind};
      }
    }
    names.started = ScriptName(std::span{room.arguments}.first(count));
  }
  return names.started && NamesTarget(*names.started, lowerTarget, room) ? Completed::kTarget
                                                                         : Completed::kOther;
}

// "PID/task/TID" of a thread of the process other than its main one, into `thread`.
bool FindOtherThread(int procFd, std::string_view pid, NameRoom& room, Patience& patience,
                     std::array<char, 32>& thread) {
  const ProcPath tasks{pid, "task"};
  const UniqueFd folder = OpenFile(procFd, tasks, patience, O_DIRECTORY);
  if (!folder) {
    return false;
  }
  DirentListing listing{folder.get(), room.piece};
  while (const auto id = listing.Next(patience)) {
    if (*id == "." || *id == ".." || *id == pid) {
      continue;
    }
    const std::string_view parts[] = {pid, "/task/", *id};
    std::size_t size = 0;
    for (const auto part : parts) {
      if (size + part.size() >= thread.size()) {
        return false;
      }
      std::memcpy(thread.data() + size, part.data(), part.size());
      size += part.size();
    }
    thread[size] = '\0';
    return true;
  }
  return false;
}

}  // namespace

bool ArgumentScan::Feed(std::string_view piece) {
  for (const char byte : piece) {
    if (looked_ == kArgumentsLookedAt) {
      return true;
    }
    if (byte == '\0') {
      EndArgument();
      continue;
    }
    if (argumentBytes_ < kept_[looked_].size()) {
      kept_[looked_][argumentBytes_] = byte;
    }
    ++argumentBytes_;
    if (byte == '/') {
      afterSlash_.size = 0;
      afterAnySeparator_.size = 0;
      continue;
    }
    afterSlash_.Add(byte);
    if (byte == '\\') {
      afterAnySeparator_.size = 0;
    } else {
      afterAnySeparator_.Add(byte);
    }
  }
  return looked_ == kArgumentsLookedAt;
}

void ArgumentScan::Finish() {
  if (argumentBytes_ > 0 && looked_ < kArgumentsLookedAt) {
    EndArgument();
  }
}

void ArgumentScan::EndArgument() {
  auto& kept = kept_[looked_];
  const std::string_view head{kept.data(), std::min<std::size_t>(argumentBytes_, 2)};
  const std::string_view name = (IsWindowsPath(head) ? afterAnySeparator_ : afterSlash_).View();
  Seen& seen = seen_[looked_];
  if (argumentBytes_ < kept.size()) {
    seen.path = std::string_view{kept.data(), argumentBytes_};
    seen.name = LastPathComponent(*seen.path).substr(0, kMaxComponentBytes);
  } else {
    // No path: its room keeps the start of its last component instead.
    std::memcpy(kept.data(), name.data(), name.size());
    seen.path = std::nullopt;
    seen.name = {kept.data(), name.size()};
  }
  ++looked_;
  argumentBytes_ = 0;
  afterSlash_.size = afterAnySeparator_.size = 0;
}

namespace {

// Whether `lowerTarget` begins with `name`, lower-cased into `room`, and is longer.
bool BeginsLonger(std::u16string_view name, std::u16string_view lowerTarget, std::u16string& room) {
  if (name.size() >= lowerTarget.size()) {
    return false;
  }
  room.assign(name);
  process_services::LowerCase(room);
  return lowerTarget.starts_with(room);
}

}  // namespace

void ReadProcessName(int procFd, std::string_view pid, std::string_view kernelName,
                     std::u16string_view lowerTarget, NameRoom& room, Patience& patience,
                     std::u16string& name) {
  DecodeProgramName(kernelName, false, name);
  if (kernelName.size() < kKernelNameBytes) {
    // Its file's name counts only where it begins with the kernel name: only then is the link
    // read, and only for a kernel name that begins the target.
    if (BeginsLonger(name, lowerTarget, room.lower)) {
      const auto exe = ReadExeLink(procFd, pid, room, patience);
      const auto file = exe ? std::optional{LastPathComponent(*exe)} : std::nullopt;
      if (const auto names = NamesOf(kernelName, file, std::nullopt);
          names.file && NamesTarget(*names.file, lowerTarget, room)) {
        name.assign(room.decoded);
      }
    }
    return;
  }
  if (CutCouldBegin(name, lowerTarget, room.lower)) {
    auto completed = CompleteFrom(procFd, pid, kernelName, lowerTarget, room, patience);
    // A main thread that has ended has no program any more; the other threads still share it.
    std::array<char, 32> thread;
    if (completed == Completed::kNoProgram &&
        FindOtherThread(procFd, pid, room, patience, thread)) {
      completed = CompleteFrom(procFd, thread.data(), kernelName, lowerTarget, room, patience);
    }
    if (completed == Completed::kTarget) {
      name.assign(room.decoded);
      return;
    }
  }
  name.push_back(kRestUnknown);
}

std::string_view LastPathComponent(std::string_view path) {
  const auto separator = path.find_last_of(IsWindowsPath(path) ? "/\\" : "/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace ruvex::linux_proc
