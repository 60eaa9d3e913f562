// Stays until it is ended: the program that tests and benchmarks copy under names of their
// choosing, start, and end by name. Given one option, it first does what that asks:
//   --exit-after=MS  it ends by itself after MS milliseconds instead, with exit code 0
// or what an option that only this platform knows asks (linux/options.cpp, win32/options.cpp).
// It ends with exit code 2 for an option it does not know.
#include "sleeper.h"

#include <charconv>
#include <chrono>
#include <thread>

void Stay() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::hours(1));
  }
}

int main(int argc, char** argv) {
  const std::string_view option = argc > 1 ? argv[1] : "";
  constexpr std::string_view kExitAfter = "--exit-after=";
  if (option.starts_with(kExitAfter)) {
    int milliseconds = 0;
    std::from_chars(option.data() + kExitAfter.size(), option.data() + option.size(), milliseconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return 0;
  }
  if (!option.empty() && !FollowPlatformOption(option)) {
    return 2;
  }
  Stay();
}
