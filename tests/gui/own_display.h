// What the tests that bring up displays of their own share: waiting for what a display or its
// clients say, a virtual X display for one test, and waiting for a program's window on it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"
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

// A virtual X display of the test's own, the DISPLAY of everything the test starts meanwhile:
// ready once the server has named it, which it does once it takes clients. The server is a child
// of the test, so it dies with the test, however that ends.
class OwnDisplay {
 public:
  OwnDisplay();
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;
  ~OwnDisplay();

 private:
  ChildProcess server_;
};

// Waits until `program` shows a window on the display that `xdotool search` finds with
// `criteria` and the program's process id, and gives its id; throws, naming `what`, should the
// program end first or no such window come.
std::string AwaitShownWindow(ChildProcess& program, const std::vector<std::string>& criteria,
                             const std::string& what);

// Waits until the window `window` holds the input focus, where typed keys go; throws should it
// not come to.
void AwaitInputFocus(const std::string& window);

}  // namespace ruvex::testing_support
