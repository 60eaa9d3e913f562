// The real Linux program under real window managers, each on a virtual X display of its own, with
// another window already open where the program's opens: what each manager says of the window
// (_NET_ACTIVE_WINDOW, _NET_CLIENT_LIST, _NET_CLIENT_LIST_STACKING, _NET_WM_STATE,
// _NET_WM_ALLOWED_ACTIONS, _NET_FRAME_EXTENTS), typing into it as it opens, Alt+Tab back to it,
// and the close box ending the program.
#include "window_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "own_display.h"
#include "own_folder.h"
#include "sleeper_copies.h"
#include "temp_folder.h"
#include "unique_suffix.h"

namespace ruvex {
namespace {

using testing_support::Await;
using testing_support::ChildProcess;
using testing_support::Output;
using testing_support::TempFolder;

std::string Beside(const std::string& name) { return testing_support::OwnFolder() / name; }

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A session bus of the test's own, which starts no service by itself, and a home folder for
// what the managers keep: everything the test starts meanwhile uses them.
class OwnSession {
 public:
  // The daemon prints its address once it listens there.
  OwnSession()
      : socket_(folder_.path() / "bus"),
        daemon_("/usr/bin/dbus-daemon",
                {"dbus-daemon", "--nofork", "--print-address=1", "--config-file=" + WriteConfig()},
                {.output = testing_support::Stream::kPipe}) {
    std::string address;
    try {
      address = daemon_.ReadLine(std::chrono::steady_clock::now() + testing_support::kWaitDeadline);
    } catch (const std::exception&) {
      throw std::runtime_error("dbus-daemon never printed its address");
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    ::setenv("HOME", folder_.path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus: nothing would answer there
    ::setenv("KWIN_COMPOSE", "N", 1);  // no OpenGL compositing, which costs much on Xvfb
  }
  // Waits until `name` has an owner on the bus, or `service`, which is to take it, has ended.
  bool Owned(const std::string& name, const ChildProcess& service) const {
    const std::string said = Await(
        [&] {
          return Output({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                         "string:" + name});
        },
        [&](const std::string& reply) {
          return Holds(reply, "boolean true") || !service.IsRunning();
        });
    return Holds(said, "boolean true");
  }

 private:
  // Anonymous: the daemon cannot tell who a user id with no account is, as the tests' are.
  std::string WriteConfig() const {
    return folder_.Write("bus.conf",
                         "<busconfig><type>session</type><listen>unix:path=" + socket_.string() +
                             "</listen><auth>ANONYMOUS</auth><allow_anonymous/>"
                             "<policy context=\"default\"><allow send_destination=\"*\"/>"
                             "<allow receive_sender=\"*\"/><allow own=\"*\"/>"
                             "</policy></busconfig>\n");
  }

  TempFolder folder_;
  std::filesystem::path socket_;
  ChildProcess daemon_;
};

// Xfwm4 reads its settings through the Xfce settings service, which it cannot start without a
// bus that starts services: the test starts it, and it is ready once it owns its name there.
std::unique_ptr<ChildProcess> StartXfceSettings(const OwnSession& session) {
  for (const auto& folder : std::filesystem::directory_iterator("/usr/lib")) {
    const auto service = folder.path() / "xfce4/xfconf/xfconfd";
    if (!std::filesystem::exists(service)) continue;
    auto started = std::make_unique<ChildProcess>(service.string());
    if (!session.Owned("org.xfce.Xfconf", *started)) {
      throw std::runtime_error(std::string("xfconfd ") +
                               (started->IsRunning() ? "never took" : "ended before it took") +
                               " org.xfce.Xfconf on the bus");
    }
    return started;
  }
  return nullptr;
}

// GNOME's settings service serves the XSETTINGS mutter 48 draws its frames by: without it, every
// window gets minimise and maximise boxes. Where it is installed, the test starts it.
std::unique_ptr<ChildProcess> StartGnomeSettings() {
  const std::filesystem::path service = "/usr/libexec/gsd-xsettings";
  if (!std::filesystem::exists(service)) return nullptr;
  auto started = std::make_unique<ChildProcess>(service);
  Await([&] { return testing_support::SelectionOwned("_XSETTINGS_S0") || !started->IsRunning(); },
        [](bool settled) { return settled; });
  if (!testing_support::SelectionOwned("_XSETTINGS_S0")) {
    throw std::runtime_error(std::string("gsd-xsettings ") +
                             (started->IsRunning() ? "never took" : "ended before it took") +
                             " _XSETTINGS_S0");
  }
  return started;
}

std::string RootProperty(const std::string& property) {
  return Output({"xprop", "-root", property});
}

std::string WindowProperty(unsigned long window, const std::string& property) {
  return Output({"xprop", "-id", std::to_string(window), property});
}

// The windows a property lists: "NAME(WINDOW): window id # 0x400003, 0x600003", or none.
std::vector<unsigned long> Windows(const std::string& said) {
  std::vector<unsigned long> windows;
  const auto mark = said.find('#');
  if (mark == std::string::npos) return windows;
  std::istringstream list{said.substr(mark + 1)};
  for (std::string item; list >> item;) {
    if (item.starts_with("0x")) windows.push_back(std::stoul(item, nullptr, 16));
  }
  return windows;
}

unsigned long ActiveWindow() {
  const auto windows = Windows(RootProperty("_NET_ACTIVE_WINDOW"));
  return windows.empty() ? 0 : windows.front();
}

bool BecomesActive(unsigned long window) {
  return Await(ActiveWindow, [&](unsigned long active) { return active == window; }) == window;
}

// Asks the manager to activate a window until it has: mutter 48 lets a request pass unheeded
// while its frames client has yet to frame the window.
bool Activate(unsigned long window) {
  const auto activated = [&] {
    Output({"xdotool", "windowactivate", std::to_string(window)});
    return ActiveWindow();
  };
  return Await(activated, [&](unsigned long active) { return active == window; }) == window;
}

struct Manager {
  const char* name;
  std::vector<std::string> command;
  // KWin offers minimise and maximise on every normal window, whatever the program asks.
  bool offersMinimizeAndMaximize;
  // Mutter and KWin leave Alt+Tab to their desktop shells, which do not run here.
  bool switchesWithAltTab;
};

void PrintTo(const Manager& manager, std::ostream* out) { *out << manager.name; }

class WindowManagerTest : public testing::TestWithParam<Manager> {};

TEST_P(WindowManagerTest, OpensOnTopWithTheFocusListedOnceWithACloseBoxAndAltTabReturnsToIt) {
  const Manager& manager = GetParam();
  const testing_support::OwnDisplay display;
  const OwnSession session;
  const std::string managerName = manager.name;
  const auto settings = managerName == "xfwm4"    ? StartXfceSettings(session)
                        : managerName == "mutter" ? StartGnomeSettings()
                                                  : nullptr;
  // Another program's window, open before the manager starts (which takes in the windows there
  // are), just where Ruvex's opens and larger.
  const testing_support::PlainWindow cover("Cover", 200, 140, 300, 200);
  // A manager is ready once it owns WM_S0, the selection of the screen's manager, and names
  // its check window.
  ChildProcess windowManager("/usr/bin/" + manager.command.front(), manager.command);
  const auto managing = [] {
    return testing_support::SelectionOwned("WM_S0") &&
           Holds(RootProperty("_NET_SUPPORTING_WM_CHECK"), "window id");
  };
  Await([&] { return managing() || !windowManager.IsRunning(); },
        [](bool settled) { return settled; });
  ASSERT_TRUE(managing()) << manager.name
                          << (windowManager.IsRunning()
                                  ? " never owned WM_S0 with its check window named"
                                  : " ended before it took WM_S0");

  const auto listed =
      Await([&] { return Windows(RootProperty("_NET_CLIENT_LIST")); },
            [](const std::vector<unsigned long>& clients) { return !clients.empty(); });
  ASSERT_EQ(listed, std::vector<unsigned long>{cover.id()}) << manager.name << " left it out";
  ASSERT_TRUE(Activate(cover.id())) << manager.name << " did not activate the first window";

  testing_support::SleeperCopies sleepers;
  const std::string name = "target-" + testing_support::UniqueSuffix() + ".bin";
  ChildProcess& target = sleepers.Start(name);
  ChildProcess ruvex(Beside("ruvex"));
  // By its class: mutter 48 draws frames in a client of its own, whose frame window carries the
  // program's title.
  const std::string shown =
      testing_support::AwaitShownWindow(ruvex, {"--all", "--class", "^Q\\.Ruvex$"}, "ruvex");
  const unsigned long window = std::stoul(shown);

  // On top, with the focus: the manager says it is active, and the keyboard's input goes there.
  ASSERT_TRUE(BecomesActive(window)) << RootProperty("_NET_ACTIVE_WINDOW");
  testing_support::AwaitInputFocus(shown);
  const auto stacking = Windows(RootProperty("_NET_CLIENT_LIST_STACKING"));
  const auto cover_at = std::find(stacking.begin(), stacking.end(), cover.id());
  const auto ruvex_at = std::find(stacking.begin(), stacking.end(), window);
  EXPECT_TRUE(ruvex_at != stacking.end() && cover_at < ruvex_at) << "not above the other window";
  // Listed once, and not kept out of task bars, pagers or Alt+Tab.
  const auto clients = Windows(RootProperty("_NET_CLIENT_LIST"));
  EXPECT_EQ(clients.size(), 2u);
  EXPECT_EQ(std::count(clients.begin(), clients.end(), window), 1);
  const std::string state = WindowProperty(window, "_NET_WM_STATE");
  for (const char* hidden :
       {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_HIDDEN"}) {
    EXPECT_FALSE(Holds(state, hidden)) << state;
  }
  // Named "Q.Ruvex" where a task bar names it, captioned "Ruvex", with its own icon.
  const std::string names = Output(
      {"xprop", "-id", std::to_string(window), "_NET_WM_NAME", "_NET_WM_ICON_NAME", "WM_CLASS"});
  for (const char* named :
       {"_NET_WM_NAME(UTF8_STRING) = \"Ruvex\"", "_NET_WM_ICON_NAME(UTF8_STRING) = \"Q.Ruvex\"",
        "WM_CLASS(STRING) = \"Q.Ruvex\", \"Q.Ruvex\""}) {
    EXPECT_TRUE(Holds(names, named)) << names;
  }
  const std::string icon = WindowProperty(window, "_NET_WM_ICON");
  for (const char* size : {"Icon (16 x 16)", "Icon (32 x 32)", "Icon (48 x 48)"}) {
    EXPECT_TRUE(Holds(icon, size)) << size;
  }

  // A close box only, once the manager says what it allows.
  const std::string actions =
      Await([&] { return WindowProperty(window, "_NET_WM_ALLOWED_ACTIONS"); },
            [](const std::string& said) { return Holds(said, "_NET_WM_ACTION_CLOSE"); });
  for (const char* allowed :
       {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE"}) {
    EXPECT_TRUE(Holds(actions, allowed)) << allowed << " in " << actions;
  }
  for (const char* refused : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                              "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
    EXPECT_EQ(Holds(actions, refused), manager.offersMinimizeAndMaximize)
        << refused << " in " << actions;
  }
  // "= left, right, top, bottom": a frame with a title bar, which "Ruvex" has room in.
  const std::string extents = WindowProperty(window, "_NET_FRAME_EXTENTS");
  std::istringstream numbers{extents.substr(extents.find('=') + 1)};
  int left = 0, right = 0, top = 0;
  char comma = 0;
  numbers >> left >> comma >> right >> comma >> top;
  EXPECT_GT(top, 10) << extents;

  // What the user types goes into the name box at once.
  Output({"xdotool", "type", "--delay", "30", name});
  Output({"xdotool", "key", "Tab", "space"});
  EXPECT_TRUE(target.WasKilled());

  if (manager.switchesWithAltTab) {
    ASSERT_TRUE(Activate(cover.id()));
    Output({"xdotool", "key", "alt+Tab"});
    EXPECT_TRUE(BecomesActive(window)) << "Alt+Tab did not return to Ruvex";
  }

  testing_support::CloseWindow(window);
  EXPECT_TRUE(ruvex.ExitedWith(0));
}

INSTANTIATE_TEST_SUITE_P(RealManagers, WindowManagerTest,
                         testing::Values(Manager{"openbox", {"openbox"}, false, true},
                                         Manager{"metacity", {"metacity"}, false, true},
                                         Manager{"xfwm4", {"xfwm4"}, false, true},
                                         Manager{"mutter", {"mutter", "--x11"}, false, false},
                                         Manager{"kwin_x11", {"kwin_x11"}, true, false}),
                         [](const testing::TestParamInfo<Manager>& tried) {
                           return std::string(tried.param.name);
                         });

}  // namespace
}  // namespace ruvex
