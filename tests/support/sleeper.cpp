// A program that does nothing until it is ended. Tests copy it under names of their choosing.
#include <chrono>
#include <thread>

int main() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::hours(1));
  }
}
