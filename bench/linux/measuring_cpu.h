// The CPU that every measured run is kept on, the same for every tool: the first this process may
// use. The cores of a virtual machine may differ in speed, by a third on one we measured.
#pragma once

#include <sched.h>

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <system_error>

namespace ruvex::bench {

inline std::size_t MeasuringCpu() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    throw std::system_error(errno, std::generic_category(), "sched_getaffinity");
  }
  for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) return cpu;
  }
  throw std::runtime_error("no CPU to run on");
}

}  // namespace ruvex::bench
