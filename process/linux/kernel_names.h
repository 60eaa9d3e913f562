// The kernel's names of many processes at once, from their comm files. Through io_uring, the
// open, read and close of a batch of files take one system call instead of three for each
// file; where io_uring cannot be had (an old kernel, a sandbox that forbids it), each file is
// read on its own.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "closing_batch.h"
#include "proc_file.h"

namespace ruvex::linux_proc {

// A process that /proc lists, and, once read, its kernel's name.
struct ListedProcess {
  ProcPath commPath;             // "PID/comm", relative to /proc
  std::size_t folderLength = 0;  // of "PID"
  std::array<char, 80> comm{};   // a process's name fits 15 bytes, a kernel thread's 63
  long commLength = -1;          // as read, with its newline; -1 when it could not be read

  void SetFolder(std::string_view folder);
  std::string_view Folder() const { return {commPath.c_str(), folderLength}; }
  // Nothing when the process was gone before it could be read.
  std::optional<std::string_view> KernelName() const;
};

class KernelNameReader {
 public:
  enum class Way { kFastest, kOneByOne };
  // `procFd` is an open /proc, which must outlive the reader.
  explicit KernelNameReader(int procFd, Way way = Way::kFastest);
  KernelNameReader(const KernelNameReader&) = delete;
  KernelNameReader& operator=(const KernelNameReader&) = delete;
  ~KernelNameReader();

  static constexpr std::size_t kBatch = 64;

  // Reads the name of each process of `batch`, at most kBatch of them.
  void Read(std::span<ListedProcess> batch);
  bool UsesIoUring() const { return ring_ != nullptr; }

 private:
  struct Ring;

  int procFd_;
  std::unique_ptr<Ring> ring_;
  ClosingBatch closing_;
};

}  // namespace ruvex::linux_proc
