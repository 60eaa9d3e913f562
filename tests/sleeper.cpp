// A program that does nothing until it is ended, or, given a number, for that many
// milliseconds. Tests copy it under names of their choosing.
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc > 1) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[1])));
    return 0;
  }
  for (;;) {
    std::this_thread::sleep_for(std::chrono::hours(1));
  }
}
