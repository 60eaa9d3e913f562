// How a Linux process's executable name is found: the file name it was started from, as system
// monitors show it. The kernel keeps that name cut to 15 bytes (comm); a cut name is completed
// from the places that may hold the whole of it:
//   - the executable link's file name, when it begins with the cut: argv[0] may be a title
//     that the program wrote over it, or a name it was started under by `exec -a`;
//   - else the first of the first few arguments whose last path component begins with it: a
//     script's path follows its interpreter and the interpreter's one optional argument, and
//     Wine gives its programs a Windows argv[0] (C:\apps\tool.exe).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "proc_file.h"

namespace ruvex::linux_proc {

inline constexpr std::size_t kKernelNameBytes = 15;  // TASK_COMM_LEN less its NUL

// The name that the kernel's name `cut` of a process was cut from, when the places above hold
// it; nothing when they do not, and the rest of the name is unknown. `pid` is the process's
// folder below the open /proc `procFd`.
std::optional<std::string> CompleteCutName(int procFd, std::string_view pid, std::string_view cut,
                                           Patience& patience);

// What follows the last "/" of a path; of a Windows path (a drive letter and a colon, or "\\" at
// its start), what follows the last "/" or "\". Elsewhere "\" is a byte like any other.
std::string_view LastPathComponent(std::string_view path);

}  // namespace ruvex::linux_proc
