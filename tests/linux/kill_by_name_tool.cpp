// Started with a name, it waits for one line on standard input and then ends every process of
// that name; started without one, it just waits to be ended. Copied under a name of its own, it
// shows what happens when the kill command's own executable is the one named. Before the name:
//   --hold=N             it holds N descriptors, no more, as a running window holds its own
//   --refuse=FUNCTION:ERRNO
//                        from the line on, a seccomp filter refuses the calls glibc makes for it
//   --say-ready          it says "ready" once it waits for the line, with all it loads loaded
//   --count-kills-of=PID from the line on, kill() of PID is counted and not made; after the
//                        press it says "kills: N"
//   --crowd=MS           as the press begins, another thread holds every free descriptor for MS
//                        milliseconds, as a window's other threads may for a moment
//   --starved-first      on the line, it first makes a press of that name with no descriptor to
//                        be had, says "pressed", and waits for one more line before the press
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kill_processes_by_name.h"
#include "refused_calls.h"
#include "utf8_to_utf16.h"

namespace {

// A press while every descriptor is taken: the limit lowered to the lowest free one, for it alone.
// False if the limit could not be lowered, or not put back.
bool PressWithNoDescriptorFree(const std::u16string& name) {
  rlimit given{};
  const int lowestFree = ::open("/dev/null", O_RDONLY);
  if (lowestFree < 0 || ::close(lowestFree) != 0 || ::getrlimit(RLIMIT_NOFILE, &given) != 0) {
    return false;
  }
  rlimit none = given;
  none.rlim_cur = static_cast<rlim_t>(lowestFree);
  if (::setrlimit(RLIMIT_NOFILE, &none) != 0) {
    return false;
  }
  ruvex::KillProcessesByName(name);
  return ::setrlimit(RLIMIT_NOFILE, &given) == 0;
}

// A thread that takes every free descriptor, and gives them back `milliseconds` later.
std::thread CrowdDescriptors(int milliseconds) {
  std::atomic<bool> taken = false;
  std::thread crowd([&taken, milliseconds] {
    std::vector<int> held;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
      held.push_back(fd);
    }
    taken = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    for (const int fd : held) {
      ::close(fd);
    }
  });
  while (!taken) {
    std::this_thread::yield();
  }
  return crowd;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> refusals;
  bool starvedFirst = false;
  int crowdMilliseconds = 0;
  bool sayReady = false;
  pid_t watched = 0;
  int index = 1;
  for (; index < argc && std::string_view{argv[index]}.starts_with("--"); ++index) {
    const std::string_view option{argv[index]};
    if (option.starts_with("--refuse=")) {
      refusals.push_back(option.substr(9));
    } else if (option.starts_with("--count-kills-of=")) {
      watched = std::atoi(argv[index] + 17);
    } else if (option == "--say-ready") {
      sayReady = true;
    } else if (option.starts_with("--crowd=")) {
      crowdMilliseconds = std::atoi(argv[index] + 8);
    } else if (option == "--starved-first") {
      starvedFirst = true;
    } else if (option.starts_with("--hold=")) {
      const int held = std::atoi(argv[index] + 7);
      ::close_range(static_cast<unsigned>(held), ~0U, 0);  // what the test runner left open
      while (::fcntl(held - 1, F_GETFD) < 0 && ::open("/dev/null", O_RDONLY) >= 0) {
      }
    }
  }
  if (index == argc) {
    for (;;) {
      ::pause();
    }
  }
  if (sayReady) {
    std::cout << "ready" << std::endl;
  }
  std::string go;
  std::getline(std::cin, go);
  for (const auto refusal : refusals) {
    ruvex::testing_support::Refuse(refusal);
  }
  if (watched != 0) {
    ruvex::testing_support::CountKillsOf(watched);
  }
  const std::u16string name = ruvex::linux_proc::Utf8ToUtf16(argv[index], SIZE_MAX);
  if (starvedFirst) {
    if (!PressWithNoDescriptorFree(name)) {
      std::cerr << "ruvex_kill_by_name_tool: cannot lower the descriptor limit\n";
      return 3;
    }
    std::cout << "pressed" << std::endl;
    std::getline(std::cin, go);
  }
  std::thread crowd;
  if (crowdMilliseconds > 0) {
    crowd = CrowdDescriptors(crowdMilliseconds);
  }
  ruvex::KillProcessesByName(name);
  if (crowd.joinable()) {
    crowd.join();
  }
  if (watched != 0) {
    std::cout << "kills: " << ruvex::testing_support::CountedKills() << std::endl;
  }
  return 0;
}
