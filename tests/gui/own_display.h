// What the tests that bring up displays of their own share: waiting for what a display or its
// clients say, and a virtual X display for one test.
#pragma once

#include <chrono>
#include <string>

#include "temp_folder.h"
#include "wait_until.h"

namespace ruvex::testing_support {

// A window manager's first start on a machine can take long: it may build caches.
inline constexpr auto kDisplayDeadline = std::chrono::seconds(90);

// Polls `read` until `done` holds of what it gives, or the deadline passes; gives the last.
template <typename Read, typename Done>
auto Await(Read read, Done done) {
  decltype(read()) last{};
  WaitUntil([&] { return done(last = read()); },
            {.within = kDisplayDeadline, .every = std::chrono::milliseconds(20)});
  return last;
}

// A virtual X display of the test's own (tests/xvfb, staged beside the test), the DISPLAY of
// everything the test starts meanwhile.
class OwnDisplay {
 public:
  OwnDisplay();
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;
  ~OwnDisplay();

 private:
  TempFolder folder_;
  std::string file_;
};

}  // namespace ruvex::testing_support
