#include "own_display.h"

#include <signal.h>
#include <stdlib.h>

#include <exception>
#include <stdexcept>

namespace ruvex::testing_support {

OwnDisplay::OwnDisplay()
    // -displayfd 1: the display's number comes on its standard output, once clients can connect.
    : server_("Xvfb",
              {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
               "1280x1024x24"},
              {.output = Stream::kPipe, .errors = Stream::kNull}) {
  std::string number;
  try {
    number = server_.ReadLine(std::chrono::steady_clock::now() + kWaitDeadline);
  } catch (const std::exception&) {
    throw std::runtime_error(server_.IsRunning() ? "Xvfb named no display in time"
                                                 : "Xvfb ended before it named its display");
  }
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
}

OwnDisplay::~OwnDisplay() {
  // Asked to end, the server removes its socket and lock file; a child still unreaped, so its id
  // is its own. Should it not end, the ChildProcess kills it.
  ::kill(static_cast<pid_t>(server_.id()), SIGTERM);
  server_.Ended(std::chrono::steady_clock::now() + kWaitDeadline);
}

std::string AwaitShownWindow(ChildProcess& program, const std::vector<std::string>& criteria,
                             const std::string& what) {
  std::vector<std::string> search{"xdotool", "search", "--onlyvisible", "--pid",
                                  std::to_string(program.id())};
  search.insert(search.end(), criteria.begin(), criteria.end());
  bool ended = false;
  const std::string found = Await(
      [&] {
        try {
          return Output(search);
        } catch (const std::exception&) {  // none yet: xdotool fails
          ended = !program.IsRunning();
          return std::string();
        }
      },
      [&](const std::string& said) { return !said.empty() || ended; });
  if (ended) throw std::runtime_error(what + " ended before it showed its window");
  if (found.empty()) throw std::runtime_error(what + " never showed its window");
  return found.substr(0, found.find('\n'));
}

void AwaitInputFocus(const std::string& window) {
  std::string focus;
  const auto focused = [&] {
    try {
      const std::string said = Output({"xdotool", "getwindowfocus"});
      focus = said.substr(0, said.find('\n'));
    } catch (const std::exception&) {  // no window has it
      focus = "none";
    }
    return focus == window;
  };
  if (!WaitUntil(focused, {.every = std::chrono::milliseconds(20)})) {
    throw std::runtime_error("window " + window + " never got the input focus, which " + focus +
                             " holds");
  }
}

}  // namespace ruvex::testing_support
