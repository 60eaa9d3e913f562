// Measures ending processes by name on Linux: our kill command against pkill and killall.
//   walk COUNTS REPS          with COUNT sleepers of the benchmark's own under one name, for each
//                             COUNT, the CPU time of one run for another name, which matches
//                             nothing; and of the floor, which only reads what any run must
//   kill TOTAL MATCHING REPS  with TOTAL sleepers of which MATCHING bear the name, the time from
//                             starting one run until this process, their parent, reaped them all,
//                             and the CPU time of the run's own process
// Prints one CSV row per run; the first round of runs warms up and is not printed. Each run is
// kept on one CPU (see MeasuringCpu). The programs it starts lie beside it; pkill and killall
// come from PATH.
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "children.h"

namespace ruvex::bench {
namespace {

constexpr auto kRunDeadline = std::chrono::seconds(60);

struct Tool {
  std::string label;
  std::vector<std::string> argv;
};

std::string Beside(const char* program) { return OwnFolder() / program; }

// All processes in /proc, the benchmark's and everyone else's: what a walk goes through.
long CountListed() {
  long count = 0;
  for (const auto& item : std::filesystem::directory_iterator("/proc")) {
    const std::string name = item.path().filename();
    count += name.find_first_not_of("0123456789") == std::string::npos ? 1 : 0;
  }
  return count;
}

// The CPU time of one run of the tool.
double RunOnce(Children& children, const Tool& tool) {
  const pid_t pid = children.Start(tool.argv, -1, MeasuringCpu());
  const auto usage = children.WaitFor(pid, Clock::now() + kRunDeadline);
  if (!usage) throw std::runtime_error(tool.label + " did not finish");
  return CpuMilliseconds(*usage);
}

void Walk(const std::vector<long>& counts, int reps) {
  Children children;
  const TempFolder folder;
  const std::string sleeper = folder.Copy(Beside("ruvex_bench_sleeper"), "bench-" + RandomHex());
  const std::string none = "bnone-" + RandomHex();
  const std::vector<Tool> tools{
      {"ruvex", {Beside("ruvex_bench_kill"), none}},
      {"pkill", {"pkill", "-x", "-i", none}},
      {"killall", {"killall", "-q", "-e", "-I", none}},
      {"floor", {Beside("ruvex_bench_walk_floor")}},
  };
  std::cout << "processes,listed,tool,rep,cpu_ms\n";
  for (const long count : counts) {
    std::cerr << "walk: " << count << " processes\n";
    StartSleepers(children, sleeper, count);
    for (int rep = -1; rep < reps; ++rep) {
      for (const Tool& tool : InTurn(tools, static_cast<std::size_t>(rep + 1))) {
        const long listed = CountListed();
        const double ms = RunOnce(children, tool);
        if (rep >= 0) {
          std::cout << count << ',' << listed << ',' << tool.label << ',' << rep << ',' << ms
                    << '\n';
        }
      }
    }
    children.EndAll();
  }
}

struct KillRun {
  double ms;      // from the start until the last sleeper was reaped
  long ended;     // how many of them the tool ended
  double toolMs;  // the CPU time of the tool's own process
};

// One run against a fresh set of sleepers, children of this process. What the tool left, and the
// tool itself if it hangs, are ended before the next set.
KillRun KillOnce(Children& children, const std::string& sleeper, long matching, const Tool& tool) {
  const std::vector<pid_t> sleepers = StartEachSleeper(children, sleeper, matching);
  const Clock::time_point start = Clock::now();
  const pid_t pid = children.Start(tool.argv, -1, MeasuringCpu());
  // In the order they were started, which is the order of their ids and so of /proc.
  long ended = 0;
  while (ended < matching &&
         children.WaitFor(sleepers[static_cast<std::size_t>(ended)], start + kRunDeadline)) {
    ++ended;
  }
  const Clock::time_point last = Clock::now();
  for (const pid_t left : sleepers) {
    children.Kill(left);
  }
  for (const pid_t left : sleepers) {
    children.WaitFor(left, Clock::now() + kRunDeadline);
  }
  auto toolUsage = children.WaitFor(pid, start + kRunDeadline);
  if (!toolUsage) {
    children.Kill(pid);
    toolUsage = children.WaitFor(pid, Clock::now() + kRunDeadline);
  }
  return {Milliseconds(last - start), ended, toolUsage ? CpuMilliseconds(*toolUsage) : 0};
}

void Kill(long total, long matching, int reps) {
  Children children;
  const TempFolder folder;
  const std::string others = folder.Copy(Beside("ruvex_bench_sleeper"), "bench-" + RandomHex());
  const std::string name = "bkill-" + RandomHex();
  const std::string sleeper = folder.Copy(Beside("ruvex_bench_sleeper"), name);
  const std::vector<Tool> tools{
      {"ruvex", {Beside("ruvex_bench_kill"), name}},
      {"pkill", {"pkill", "-x", "-i", name}},
      {"killall", {"killall", "-e", "-I", name}},
  };
  std::cerr << "kill: " << matching << " of " << total << " processes\n";
  StartSleepers(children, others, total - matching);
  std::cout << "tool,rep,wall_ms,ended,tool_cpu_ms\n";
  for (int rep = -1; rep < reps; ++rep) {
    for (const Tool& tool : InTurn(tools, static_cast<std::size_t>(rep + 1))) {
      const KillRun run = KillOnce(children, sleeper, matching, tool);
      if (rep < 0) continue;
      // A run that left some is no time to rank: its time stays empty.
      std::cout << tool.label << ',' << rep << ',';
      if (run.ended == matching) std::cout << run.ms;
      std::cout << ',' << run.ended << ',' << run.toolMs << '\n';
    }
  }
}

int Usage() {
  std::cerr << "usage: ruvex_bench_processes walk COUNTS REPS\n"
               "       ruvex_bench_processes kill TOTAL MATCHING REPS\n";
  return 2;
}

}  // namespace
}  // namespace ruvex::bench

int main(int argc, char** argv) {
  using namespace ruvex::bench;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "walk") {
      Walk(ParseCounts(args[1]), static_cast<int>(ParseCount(args[2])));
    } else if (args.size() == 4 && args[0] == "kill") {
      Kill(ParseCount(args[1]), ParseCount(args[2]), static_cast<int>(ParseCount(args[3])));
    } else {
      return Usage();
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "ruvex_bench_processes: " << error.what() << '\n';
    return 1;
  }
}
