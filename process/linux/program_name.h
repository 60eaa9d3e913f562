// How a Linux process's executable name is found: the file name it was started from, as system
// monitors show it. The kernel keeps that name cut to 15 bytes; a cut name is completed from
// argv[0] or from the executable link when one of them begins with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ruvex::linux_proc {

inline constexpr std::size_t kKernelNameBytes = 15;  // TASK_COMM_LEN less its NUL

// The name the kernel's name of the process was cut from, when it may have been cut; else that
// name. `pid` is the process's folder below the open /proc `procFd`.
std::string CompleteName(int procFd, std::string_view pid, std::string_view kernelName);

std::string_view LastPathComponent(std::string_view path);

}  // namespace ruvex::linux_proc
