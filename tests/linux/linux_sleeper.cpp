// A sleeper with the tricks some Linux programs play, for tests to copy under names of their
// choosing:
//   --comm=NAME         it takes NAME as its kernel name, as Wine does for the programs it runs
//   --main-thread-ends  its main thread ends and another thread stays, so /proc shows state Z
// Each after a line on its standard input, so that whoever started it sees it started first.
// With neither, it only stays.
#include <pthread.h>
#include <sys/prctl.h>

#include <chrono>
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
  }
  Stay();
}
