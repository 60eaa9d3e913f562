// Measures GTK programs on the X display in DISPLAY: the time from starting one until its
// top-level window is mapped, and its peak resident memory.
//   ruvex_bench_startup REPS LABEL=PROGRAM...
// Each run waits for the window of the program's own process (by _NET_WM_PID), gives it a moment
// to draw, asks it to close as a window manager would, and takes the peak from wait4
// (ru_maxrss). The programs take turns, each kept on one CPU (see MeasuringCpu); the first round
// warms up and is not printed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_plan.h"
#include "child_process.h"
#include "measuring_cpu.h"
#include "subreaper.h"
#include "window_manager.h"

namespace ruvex::bench {
namespace {

using testing_support::ChildProcess;

constexpr auto kMapDeadline = std::chrono::seconds(30);
constexpr auto kCloseDeadline = std::chrono::seconds(10);
// Mapped is not yet drawn: the first frame comes after, and belongs to the peak.
constexpr auto kDrawTime = std::chrono::milliseconds(300);

struct Program {
  std::string label;
  std::string path;
};

using DisplayPtr = std::unique_ptr<Display, int (*)(Display*)>;

// A window may be gone before its property is read: that is no reason to stop.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

std::optional<unsigned long> WindowPid(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) != Success) {
    return std::nullopt;
  }
  const std::unique_ptr<unsigned char, int (*)(void*)> owned{data, &XFree};
  if (type != XA_CARDINAL || format != 32 || items != 1) return std::nullopt;
  return *reinterpret_cast<const unsigned long*>(data);  // format 32 arrives as longs
}

// The top-level window that process `pid` maps, as the root window reports it.
std::optional<Window> AwaitMappedWindow(Display* display, std::uint32_t pid) {
  const Atom property = XInternAtom(display, "_NET_WM_PID", False);
  const Clock::time_point deadline = Clock::now() + kMapDeadline;
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && WindowPid(display, event.xmap.window, property) == pid) {
        return event.xmap.window;
      }
    }
    pollfd input{ConnectionNumber(display), POLLIN, 0};
    ::poll(&input, 1, 100);
  }
  return std::nullopt;
}

struct StartRun {
  double ms;
  long maxRssKib;
};

StartRun StartOnce(Display* display, const Program& program) {
  const Clock::time_point start = Clock::now();
  ChildProcess run(program.path, {program.path}, Quiet(MeasuringCpu()));
  const auto window = AwaitMappedWindow(display, run.id());
  const Clock::time_point mapped = Clock::now();
  if (!window) throw std::runtime_error(program.label + " showed no window");
  std::this_thread::sleep_for(kDrawTime);
  testing_support::CloseWindow(*window);
  if (!run.Ended(Clock::now() + kCloseDeadline)) {
    throw std::runtime_error(program.label + " did not close");
  }
  return {Milliseconds(mapped - start), run.Usage().peakResidentKib};
}

void Measure(const std::vector<Program>& programs, int reps) {
  const testing_support::Subreaper subreaper;
  const DisplayPtr display{XOpenDisplay(nullptr), &XCloseDisplay};
  if (!display) throw std::runtime_error("cannot open the display");
  XSetErrorHandler(&IgnoreError);
  XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
  XSync(display.get(), False);
  std::cout << "program,rep,startup_ms,max_rss_kib\n";
  for (int rep = -1; rep < reps; ++rep) {
    for (const Program& program : InTurn(programs, static_cast<std::size_t>(rep + 1))) {
      const StartRun run = StartOnce(display.get(), program);
      if (rep >= 0) {
        std::cout << program.label << ',' << rep << ',' << run.ms << ',' << run.maxRssKib << '\n';
      }
    }
  }
}

}  // namespace
}  // namespace ruvex::bench

int main(int argc, char** argv) {
  using namespace ruvex::bench;
  try {
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i) {
      const std::string argument = argv[i];
      const auto equals = argument.find('=');
      if (equals == std::string::npos)
        throw std::invalid_argument("not LABEL=PROGRAM: " + argument);
      programs.push_back({argument.substr(0, equals), argument.substr(equals + 1)});
    }
    if (argc < 3) {
      std::cerr << "usage: ruvex_bench_startup REPS LABEL=PROGRAM...\n";
      return 2;
    }
    Measure(programs, static_cast<int>(ParseCount(argv[1])));
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "ruvex_bench_startup: " << error.what() << '\n';
    return 1;
  }
}
