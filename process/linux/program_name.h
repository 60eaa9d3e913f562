// How a Linux process's executable name is found: the file name it was started from, as system
// monitors show it. The kernel keeps that name cut to 15 bytes (comm); a cut name is completed
// from the places that may hold the whole of it:
//   - the executable link's file name, when it begins with the cut: argv[0] may be a title
//     that the program wrote over it, or a name it was started under by `exec -a`;
//   - else the first of the first few arguments whose last path component begins with it: a
//     script's path follows its interpreter and the interpreter's one optional argument, and
//     Wine gives its programs a Windows argv[0] (C:\apps\tool.exe).
// Completing a name allocates nothing: what it reads goes into room made once for a walk, so
// that whatever a process wrote into its arguments, reading them cannot fail for want of memory.
#pragma once

#include <dirent.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "name_rules.h"
#include "proc_file.h"

namespace ruvex::linux_proc {

inline constexpr std::size_t kKernelNameBytes = 15;  // TASK_COMM_LEN less its NUL

// Enough of a path component to tell whether its name is longer than kMaxNameUnits: each unit
// takes at most 3 bytes.
inline constexpr std::size_t kMaxComponentBytes = 3 * (kMaxNameUnits + 1);

// The last path component of each of the first few arguments of a process, fed in pieces as
// cmdline is read, and the first of them that begins with a cut name.
class ArgumentScan {
 public:
  static constexpr int kArgumentsLookedAt = 4;  // env, its argument, an interpreter, the script

  explicit ArgumentScan(std::string_view cut) : cut_(cut) {}

  // Takes the next piece of the arguments; true once the scan is over.
  bool Feed(std::string_view piece);
  // At the end of the arguments: whatever the last one, not ended by a NUL, holds.
  void Finish();

  // The first last path component that begins with the cut, of at most kMaxComponentBytes,
  // valid while this scan lives.
  std::optional<std::string_view> Found() const { return found_; }
  bool SawArguments() const { return sawArguments_; }

 private:
  struct Component {
    std::array<char, kMaxComponentBytes> bytes;
    std::size_t size = 0;
    void Add(char byte) {
      if (size < bytes.size()) bytes[size++] = byte;
    }
    std::string_view View() const { return {bytes.data(), size}; }
  };
  void EndArgument();

  std::string_view cut_;
  int looked_ = 0;
  std::size_t argumentBytes_ = 0;
  std::array<char, 2> head_{};   // an argument's first two bytes: whether it is a Windows path
  Component afterSlash_;         // since the last "/"
  Component afterAnySeparator_;  // since the last "/" or "\", for a Windows path
  std::optional<std::string_view> found_;
  bool sawArguments_ = false;
};

// Room for what completing one name reads, made once for a walk.
struct NameRoom {
  std::array<char, 4097> path;                     // the executable link, ended by a NUL
  alignas(dirent64) std::array<char, 4096> piece;  // of cmdline, or of a listing of threads
  std::optional<ArgumentScan> scan;
};

// The name that the kernel's name `cut` of a process was cut from, when the places above hold
// it, valid until `room` is used again; nothing when they do not, and the rest of the name is
// unknown. `pid` is the process's folder below the open /proc `procFd`.
std::optional<std::string_view> CompleteCutName(int procFd, std::string_view pid,
                                                std::string_view cut, NameRoom& room,
                                                Patience& patience);

// What follows the last "/" of a path; of a Windows path (a drive letter and a colon, or "\\" at
// its start), what follows the last "/" or "\". Elsewhere "\" is a byte like any other.
std::string_view LastPathComponent(std::string_view path);

}  // namespace ruvex::linux_proc
