#include "program_name.h"

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "dirent_listing.h"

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
void ScanArguments(int procFd, std::string_view folder, std::string_view cut, NameRoom& room,
                   Patience& patience) {
  ArgumentScan& scan = room.scan.emplace(cut);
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

std::optional<std::string_view> CompleteFrom(int procFd, std::string_view folder,
                                             std::string_view cut, NameRoom& room, bool& sawProgram,
                                             Patience& patience) {
  if (const auto exe = ReadExeLink(procFd, folder, room, patience)) {
    if (const auto name = LastPathComponent(*exe); name.starts_with(cut)) {
      return name;
    }
  }
  ScanArguments(procFd, folder, cut, room, patience);
  sawProgram = room.scan->SawArguments();
  return room.scan->Found();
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
    if (byte == '\0') {
      EndArgument();
      if (found_ || looked_ == kArgumentsLookedAt) {
        return true;
      }
      continue;
    }
    if (argumentBytes_ < head_.size()) {
      head_[argumentBytes_] = byte;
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
  return false;
}

void ArgumentScan::Finish() {
  if (argumentBytes_ > 0 && !found_ && looked_ < kArgumentsLookedAt) {
    EndArgument();
  }
}

void ArgumentScan::EndArgument() {
  sawArguments_ = true;
  const std::string_view head{head_.data(), std::min(argumentBytes_, head_.size())};
  const Component& last = IsWindowsPath(head) ? afterAnySeparator_ : afterSlash_;
  if (last.View().starts_with(cut_)) {
    found_ = last.View();
  } else {
    afterSlash_.size = afterAnySeparator_.size = 0;
  }
  ++looked_;
  argumentBytes_ = 0;
}

std::optional<std::string_view> CompleteCutName(int procFd, std::string_view pid,
                                                std::string_view cut, NameRoom& room,
                                                Patience& patience) {
  bool sawProgram = false;
  if (auto name = CompleteFrom(procFd, pid, cut, room, sawProgram, patience); name || sawProgram) {
    return name;
  }
  // A main thread that has ended has no program any more; the other threads still share it.
  std::array<char, 32> thread;
  if (FindOtherThread(procFd, pid, room, patience, thread)) {
    return CompleteFrom(procFd, thread.data(), cut, room, sawProgram, patience);
  }
  return std::nullopt;
}

std::string_view LastPathComponent(std::string_view path) {
  const auto separator = path.find_last_of(IsWindowsPath(path) ? "/\\" : "/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace ruvex::linux_proc
