// What /proc tells the Linux tests of a process, and of this one.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "child_process.h"

namespace ruvex::testing_support {

// What /proc/PID/comm says, without its newline; empty when the process is gone.
std::string KernelName(pid_t pid);

// The processes that /proc lists whose kernel name is the first 15 bytes of `fileName`.
std::vector<pid_t> ProcessesNamed(const std::string& fileName);

// Waits until the child's kernel name is the first 15 bytes of `fileName`.
bool WaitForKernelName(const ChildProcess& child, const std::string& fileName);

// The first line of /proc/PID/stat; empty when the process is gone.
std::string StatLine(pid_t pid);

// The start of the process in clock ticks since boot, from /proc/PID/stat; 0 when it is gone.
unsigned long long StartTime(pid_t pid);

// Waits until the clock that a press reads has passed the tick in which each of `pids` started:
// a snapshot taken from then on sees every one of them start in an earlier tick.
bool WaitForTickAfterStarts(const std::vector<pid_t>& pids);

// Waits until /proc/PID/stat shows the child in `state`.
bool WaitForState(const ChildProcess& child, char state);

int OpenDescriptorCount();

}  // namespace ruvex::testing_support
