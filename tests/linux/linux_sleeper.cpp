// A sleeper with the tricks some Linux programs play, for tests to copy under names of their
// choosing:
//   --comm=NAME         it takes NAME as its kernel name, as Wine does for the programs it runs
//   --main-thread-ends  its main thread ends and another thread stays, so /proc shows state Z
//   --fork-until-refused=FILE
//                       it forks copies of itself until the system refuses one (at most 200,
//                       should no limit be set), then writes their ids to FILE
// Each after a line on its standard input, so that whoever started it sees it started first.
// With neither, it only stays.
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

namespace {

[[noreturn]] void Stay() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::hours(1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view trick = argc > 1 ? argv[1] : "";
  if (!trick.empty()) {
    std::string line;
    std::getline(std::cin, line);
  }
  if (trick.starts_with("--comm=")) {
    ::prctl(PR_SET_NAME, argv[1] + trick.find('=') + 1);
  } else if (trick == "--main-thread-ends") {
    std::thread{Stay}.detach();
    ::pthread_exit(nullptr);
  } else if (trick.starts_with("--fork-until-refused=")) {
    const std::string file{trick.substr(trick.find('=') + 1)};
    {
      std::ofstream ids(file + ".part");
      for (int copies = 0; copies < 200; ++copies) {
        const pid_t copy = ::fork();
        if (copy == 0) {
          Stay();
        }
        if (copy < 0) {
          break;
        }
        ids << copy << '\n';
      }
    }
    std::filesystem::rename(file + ".part", file);
  }
  Stay();
}
