// Started with a name, it waits for one line on standard input and then ends every process of
// that name; started without one, it just waits to be ended. Copied under a name of its own, it
// shows what happens when the kill command's own executable is the one named. Before the name:
//   --hold=N             it holds N descriptors, no more, as a running window holds its own
//   --refuse=CALL:ERRNO  from the line on, a seccomp filter refuses that system call
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "kill_processes_by_name.h"
#include "refused_calls.h"
#include "utf8_to_utf16.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> refusals;
  int index = 1;
  for (; index < argc && std::string_view{argv[index]}.starts_with("--"); ++index) {
    const std::string_view option{argv[index]};
    if (option.starts_with("--refuse=")) {
      refusals.push_back(option.substr(9));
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
  std::string go;
  std::getline(std::cin, go);
  for (const auto refusal : refusals) {
    ruvex::testing_support::Refuse(refusal);
  }
  ruvex::KillProcessesByName(ruvex::linux_proc::Utf8ToUtf16(argv[index], SIZE_MAX));
  return 0;
}
