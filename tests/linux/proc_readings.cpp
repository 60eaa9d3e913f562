/*
 * Reads names, stat lines and descriptors from /proc for the Linux tests. Each look at a process
 * opens its file afresh, and a file that cannot be read gives an empty text or a zero, so the
 * waits can simply ask again through WaitUntil until the answer fits.
 */
#include "proc_readings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "snapshot_moment.h"
#include "wait_until.h"

namespace ruvex::testing_support {
namespace {

pid_t Pid(const ChildProcess& child) { return static_cast<pid_t>(child.id()); }

}  // namespace

std::string KernelName(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

std::vector<pid_t> ProcessesNamed(const std::string& fileName) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    // Checked first, since std::stoi would throw on entries such as "self".
    if (pid.find_first_not_of("0123456789") == std::string::npos &&
        KernelName(std::stoi(pid)) == fileName.substr(0, 15)) {
      found.push_back(std::stoi(pid));
    }
  }
  return found;
}

bool WaitForKernelName(const ChildProcess& child, const std::string& fileName) {
  const std::string expected = fileName.substr(0, 15);
  return WaitUntil([&] { return KernelName(Pid(child)) == expected; });
}

std::string StatLine(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(file, line);
  return line;
}

unsigned long long StartTime(pid_t pid) {
  const std::string line = StatLine(pid);
  const auto close = line.rfind(')');
  // Counting starts after the last parenthesis, as the name may hold spaces; the 2 skips it and
  // the space, up to field 3.
  std::istringstream fields(close == std::string::npos ? "" : line.substr(close + 2));
  std::string field;
  // Drops fields 3 to 21, so the next one read is the 22nd, the start time. On an empty line each
  // reading fails and start stays 0.
  for (int number = 3; number < 22 && fields >> field; ++number) {
  }
  unsigned long long start = 0;
  fields >> start;
  return start;
}

bool WaitForTickAfterStarts(const std::vector<pid_t>& pids) {
  unsigned long long last = 0;
  for (const pid_t pid : pids) {
    last = std::max(last, StartTime(pid));
  }
  return WaitUntil([&] { return linux_proc::ClockTicksSinceBoot() > last; });
}

bool WaitForState(const ChildProcess& child, char state) {
  return WaitUntil([&] {
    const std::string line = StatLine(Pid(child));
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == state;
  });
}

int OpenDescriptorCount() {
  int count = 0;
  // The iterator's own open descriptor is counted too, so counts are for comparing with each
  // other.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

}  // namespace ruvex::testing_support
