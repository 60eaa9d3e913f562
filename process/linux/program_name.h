// How a Linux process's names are found: the name it was started under, as system monitors show
// it, and its file's name, by the rules of name_rules.h. The kernel keeps the first name cut to
// 15 bytes (comm); a cut name is completed from the places that may hold the whole of it:
//   - the executable link's file name, when it begins with the cut;
//   - argv[0], when it begins with the cut: the name of a link or of a file renamed since that
//     the program was started from, or a Wine program's Windows argv[0] (C:\apps\tool.exe);
//   - else the script among the next few arguments: a script's path follows its interpreter and
//     the interpreter's one optional argument, and a chain of interpreters, each a script of the
//     next, precedes it.
// Completing a name allocates nothing: what it reads goes into room made once for a walk, so
// that whatever a process wrote into its arguments, reading them cannot fail for want of memory.
#pragma once

#include <dirent.h>
#include <linux/limits.h>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "name_rules.h"
#include "proc_file.h"

namespace ruvex::linux_proc {

// Enough of a path component to tell whether its name is longer than kMaxNameUnits: each unit
// takes at most 3 bytes.
inline constexpr std::size_t kMaxComponentBytes = 3 * (kMaxNameUnits + 1);

// The first few arguments of a process, fed in pieces as cmdline is read: of each, its last path
// component and, where it fits a path, the whole of it.
class ArgumentScan {
 public:
  static constexpr std::size_t kArgumentsLookedAt = 4;  // an interpreter, its argument, two scripts

  struct Seen {
    std::string_view name;                 // at most kMaxComponentBytes of its last component
    std::optional<std::string_view> path;  // none when longer than a path may be
  };

  // Takes the next piece of the arguments; true once the scan is over.
  bool Feed(std::string_view piece);
  // At the end of the arguments: whatever the last one, not ended by a NUL, holds.
  void Finish();

  // The arguments seen, argv[0] first, valid while this scan lives.
  std::span<const Seen> Arguments() const { return {seen_.data(), looked_}; }
  bool SawArguments() const { return looked_ > 0; }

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

  std::size_t looked_ = 0;
  std::size_t argumentBytes_ = 0;
  Component afterSlash_;         // of the argument being fed, since its last "/"
  Component afterAnySeparator_;  // since the last "/" or "\", for a Windows path
  // Each argument as it stands, where it fits a path; else the start of its last component.
  std::array<std::array<char, PATH_MAX>, kArgumentsLookedAt> kept_;
  std::array<Seen, kArgumentsLookedAt> seen_{};
};

// Room for what reading one process's names takes, made once for a walk.
struct NameRoom {
  NameRoom() {
    lower.reserve(kMaxNameUnits + 2);
    decoded.reserve(kMaxNameUnits + 2);
  }
  std::array<char, 4097> path;  // the executable link, ended by a NUL
  // Of cmdline, of a listing of threads, or an argument's path from /proc.
  alignas(dirent64) std::array<char, 4096> piece;
  std::optional<ArgumentScan> scan;
  std::array<Argument, ArgumentScan::kArgumentsLookedAt> arguments;
  std::u16string lower;    // a name lower-cased
  std::u16string decoded;  // a name being tried
};

// The name of the process `pid` below the open /proc `procFd`, whose kernel name is
// `kernelName`, into `name`: of the names the process goes by, the one that lowers to
// `lowerTarget` when there is one. A cut name that could not be the target, or that nothing
// completes, ends in kRestUnknown. Only a name whose start could begin the target is looked
// for: reading a process's arguments waits on its memory lock, held as long as the process is
// stuck in a page fault (on a hung FUSE mount, say).
void ReadProcessName(int procFd, std::string_view pid, std::string_view kernelName,
                     std::u16string_view lowerTarget, NameRoom& room, Patience& patience,
                     std::u16string& name);

// What follows the last "/" of a path; of a Windows path (a drive letter and a colon, or "\\" at
// its start), what follows the last "/" or "\". Elsewhere "\" is a byte like any other.
std::string_view LastPathComponent(std::string_view path);

}  // namespace ruvex::linux_proc
