// The names a Linux process goes by, as the walk compares them with the typed name: each decoded
// from its bytes, and marked where its rest is unknown, so that it matches nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ruvex::linux_proc {

// A name is at most this long, as a tool-help entry's is: whatever a process wrote into its
// arguments costs the walk little.
inline constexpr std::size_t kMaxNameUnits = 260;
inline constexpr std::size_t kKernelNameBytes = 15;  // TASK_COMM_LEN less its NUL
// Ends a name whose rest is unknown: a lone surrogate that neither a typed name nor a decoded
// byte holds.
inline constexpr char16_t kRestUnknown = u'\xDC00';

// `bytes` decoded into `out` (in place of what it held, in its room). Where `restUnknown`, or
// where the name is longer than kMaxNameUnits, it is cut there and ends in kRestUnknown: a name
// is never matched by its start.
void DecodeProgramName(std::string_view bytes, bool restUnknown, std::u16string& out);

// Whether the decoded kernel name `cut`, a name cut to 15 bytes, could begin `lowerTarget`, which
// is lower-cased. The cut may have split the last character: the bytes of it that it kept are
// left out. `room` holds the lowered cut, so that asking allocates nothing once it is large
// enough.
bool CutCouldBegin(std::u16string_view cut, std::u16string_view lowerTarget, std::u16string& room);

// The names a process goes by, as far as its kernel name `kernelName` (cut to 15 bytes, or
// whole when shorter), its file's name `file` (the executable link's last component) and the
// last component of its argv[0] `argv0` tell them:
//   - `started`, the name it was started under: a kernel name shorter than 15 bytes is it whole;
//     a cut one is completed by argv[0] when argv[0] begins with it and does not add to the
//     file's name (a title written over argv[0], or a longer name given with `exec -a`), else
//     by the file's name;
//   - `file`, its file's name, where that begins with the kernel name: a link or a rename that
//     adds to the name it was started under. Reading it costs nothing for a process whose
//     kernel name cannot begin the typed name.
// A cut name that neither completes is left to the arguments after argv[0].
struct ProcessNames {
  std::optional<std::string_view> started;
  std::optional<std::string_view> file;
};
ProcessNames NamesOf(std::string_view kernelName, std::optional<std::string_view> file,
                     std::optional<std::string_view> argv0);

// What an argument after argv[0] names, as its path leads from the process's working folder.
enum class ArgumentFile {
  kRunnable,  // a regular file that may be run: a script of the chain of interpreters
  kOther,     // a data file, a folder, a device: it names nothing
  kUnknown,   // not to be looked at: gone, or its folder not the process's any more
};
struct Argument {
  std::string_view name;  // its last path component, which begins with the cut kernel name
  ArgumentFile file;
};

// The script that a cut kernel name was cut from, among the `arguments` after argv[0] whose
// names begin with it, in order. The kernel runs a script as its interpreter with the script's
// path after the interpreter's path and its one optional argument; where the interpreter is a
// script too, its own interpreter comes first, and so on: the script is the last of them that
// may be run. Where none may, the first that cannot be looked at, which a script started by a
// relative path that has changed its folder since is; a data file names nothing.
std::optional<std::string_view> ScriptName(std::span<const Argument> arguments);

}  // namespace ruvex::linux_proc
