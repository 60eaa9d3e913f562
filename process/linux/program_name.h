// How a Linux process's executable name is found: the file name it was started from, as system
// monitors show it. The kernel keeps that name cut to 15 bytes; a cut name is completed from
// argv[0] or from the executable link when one of them begins with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ruvex::linux_proc {

// The fields of /proc/PID/stat that tell a program's name and whether it is one.
struct StatFields {
  std::string_view name;  // between the first "(" and the last ")"
  char state;
  std::uint64_t flags;
};

std::optional<StatFields> ParseStat(std::string_view line);

// Whether the process is a program that can be ended: not a kernel thread, not a zombie.
bool IsEndableProgram(const StatFields& fields);

std::string_view LastPathComponent(std::string_view path);

// The process's executable name as bytes, or nothing when it is not an endable program or its
// /proc entry cannot be read. `procFd` is an open /proc directory.
std::optional<std::string> ReadProgramName(int procFd, std::uint32_t pid);

}  // namespace ruvex::linux_proc
