// The real Linux program under real window managers, each on a virtual X display of its own: the
// frame that each gives the tool window, read from the manager's own answer
// (_NET_WM_ALLOWED_ACTIONS, _NET_FRAME_EXTENTS), and the close box ending the program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "child_process.h"
#include "own_folder.h"
#include "temp_folder.h"
#include "window_manager.h"

namespace ruvex {
namespace {

using testing_support::ChildProcess;
using testing_support::Output;

// A window manager's first start on a machine can take long: it may build caches.
constexpr auto kDeadline = std::chrono::seconds(90);

std::string Beside(const std::string& name) { return testing_support::OwnFolder() / name; }

// Polls `read` until `done` holds of what it gives, or the deadline passes; gives the last.
template <typename Read, typename Done>
std::string AwaitOutput(Read read, Done done) {
  std::string last = read();
  for (const auto start = std::chrono::steady_clock::now();
       !done(last) && std::chrono::steady_clock::now() - start < kDeadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    last = read();
  }
  return last;
}

// A virtual X display of the test's own, the DISPLAY of everything it starts meanwhile.
class OwnDisplay {
 public:
  OwnDisplay() : file_(folder_.path() / "display") {
    Output({Beside("xvfb"), "start", file_});
    const std::string name = Output({"cat", file_});
    ::setenv("DISPLAY", name.substr(0, name.find('\n')).c_str(), 1);
  }
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;
  ~OwnDisplay() { Output({Beside("xvfb"), "stop", file_}); }

 private:
  testing_support::TempFolder folder_;
  std::string file_;
};

std::string RootProperty(const std::string& property) {
  return Output({"xprop", "-root", property});
}

std::string WindowProperty(const std::string& window, const std::string& property) {
  return Output({"xprop", "-id", window, property});
}

class WindowManagerFrameTest : public testing::TestWithParam<const char*> {};

TEST_P(WindowManagerFrameTest, OffersACloseBoxOnlyAndTheCloseBoxEndsTheProgram) {
  const OwnDisplay display;
  const std::string manager = GetParam();
  ChildProcess windowManager("/usr/bin/" + manager, {manager});
  const std::string check = AwaitOutput(
      [] { return RootProperty("_NET_SUPPORTING_WM_CHECK"); },
      [](const std::string& said) { return said.find("window id") != std::string::npos; });
  ASSERT_NE(check.find("window id"), std::string::npos) << manager << " did not start";

  ChildProcess ruvex(Beside("ruvex"));
  const std::string found = Output({"xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                    std::to_string(ruvex.pid()), "--name", "^Ruvex$"});
  const std::string window = found.substr(0, found.find('\n'));
  // The manager says what it allows once it manages the window.
  const std::string actions =
      AwaitOutput([&] { return WindowProperty(window, "_NET_WM_ALLOWED_ACTIONS"); },
                  [](const std::string& said) {
                    return said.find("_NET_WM_ACTION_CLOSE") != std::string::npos;
                  });
  for (const char* allowed :
       {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE"}) {
    EXPECT_NE(actions.find(allowed), std::string::npos) << allowed << " in " << actions;
  }
  for (const char* refused : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                              "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
    EXPECT_EQ(actions.find(refused), std::string::npos) << refused << " in " << actions;
  }
  // "= left, right, top, bottom": a frame with a title bar, which "Ruvex" has room in.
  const std::string extents = WindowProperty(window, "_NET_FRAME_EXTENTS");
  std::istringstream numbers{extents.substr(extents.find('=') + 1)};
  int left = 0, right = 0, top = 0;
  char comma = 0;
  numbers >> left >> comma >> right >> comma >> top;
  EXPECT_GT(top, 10) << extents;

  testing_support::CloseWindow(std::stoul(window));
  EXPECT_TRUE(ruvex.ExitedWith(0));
}

INSTANTIATE_TEST_SUITE_P(RealManagers, WindowManagerFrameTest,
                         testing::Values("openbox", "metacity"));

}  // namespace
}  // namespace ruvex
