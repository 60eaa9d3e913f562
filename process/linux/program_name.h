// How a Linux process's executable name is found: the file name it was started from, as system
// monitors show it. The kernel keeps that name cut to 15 bytes; a cut name is completed from
// argv[0] or from the executable link when one of them begins with it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ruvex::linux_proc {

inline constexpr std::size_t kKernelNameBytes = 15;  // TASK_COMM_LEN less its NUL

// The kernel's name of the process whose folder below the open /proc `procFd` is `pid`, from
// its comm file; nothing when the process is gone.
std::optional<std::string> ReadKernelName(int procFd, std::string_view pid);

// The name the kernel's `kernelName` was cut from, when it may have been cut; else that name.
std::string CompleteName(int procFd, std::string_view pid, std::string_view kernelName);

std::string_view LastPathComponent(std::string_view path);

}  // namespace ruvex::linux_proc
