// Waiting for what nothing announces: asking again and again, with a deadline.
#pragma once

#include <chrono>
#include <thread>

namespace ruvex::testing_support {

// Long enough for a loaded machine, and for Wine, which takes seconds to close a window.
inline constexpr std::chrono::seconds kWaitDeadline{30};

struct Polling {
  std::chrono::steady_clock::duration within = kWaitDeadline;
  std::chrono::milliseconds every{10};
};

// Asks `done` until it holds or `polling.within` has passed; tells whether it came to hold.
template <typename Done>
bool WaitUntil(Done done, Polling polling = {}) {
  for (const auto start = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - start < polling.within;
       std::this_thread::sleep_for(polling.every)) {
    if (done()) {
      return true;
    }
  }
  return done();
}

}  // namespace ruvex::testing_support
