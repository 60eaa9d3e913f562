// Measures ending processes by name on Linux: our kill command against pkill and killall.
//   walk COUNTS REPS          with COUNT sleepers of the benchmark's own under one name, for each
//                             COUNT, the CPU time of one run for another name, which matches
//                             nothing; and of the floors, which only list /proc and read each
//                             process's stat, or its comm, once; and of each program's start-up
//                             alone, which a press in the running window does not pay. Each on
//                             any CPU, as users run it, and kept on one (see MeasuringCpu)
//   kill TOTAL MATCHING REPS  with TOTAL sleepers of which MATCHING bear the name, the time from
//                             starting one run until their parent, a fresh one each run, reaped
//                             them all, and the CPU time of the run's own process; and of the
//                             two floors: the least work of a kill by name (list /proc, read each
//                             comm, kill() each match by its id), and that parent ending them
//                             itself by the ids it knows, with no search; on any CPU
//   memory MORE REPS          the peak resident memory of one run that matches nothing, among the
//                             processes there are and among MORE more
// Prints one CSV row per run; the first round of runs warms up and is not printed. The CPU time
// of a run is that of its whole process, all its threads with it. The programs it starts lie
// beside it; pkill and killall come from PATH.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_plan.h"
#include "child_process.h"
#include "measuring_cpu.h"
#include "own_folder.h"
#include "subreaper.h"
#include "temp_folder.h"
#include "unique_suffix.h"

namespace ruvex::bench {
namespace {

using testing_support::ChildOptions;
using testing_support::ChildProcess;
using testing_support::ChildUsage;
using testing_support::OwnFolder;
using testing_support::SleeperProgram;
using testing_support::Stream;
using testing_support::Subreaper;
using testing_support::TempFolder;
using testing_support::UniqueSuffix;

constexpr auto kRunDeadline = std::chrono::seconds(60);
constexpr auto kStartDeadline = std::chrono::seconds(120);

// A child that the benchmark talks with, through pipes to its standard input and output: the
// way to start a run at a moment of the benchmark's choosing, and to hear what it measured.
ChildOptions Talking() {
  ChildOptions options = Quiet();
  options.input = options.output = Stream::kPipe;
  return options;
}

struct Tool {
  std::string label;
  std::vector<std::string> argv;
  bool told = false;  // it says "ready" and waits to be told to go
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

// What one run of the tool used, on `cpu` alone if one is given.
ChildUsage RunOnce(const Tool& tool, std::optional<std::size_t> cpu) {
  ChildProcess run(tool.argv.front(), tool.argv, Quiet(cpu));
  if (!run.Ended(Clock::now() + kRunDeadline)) {
    throw std::runtime_error(tool.label + " did not finish");
  }
  return run.Usage();
}

// `program`, a copy of the sleeper, as `count` processes, once they are all there. When it ends
// they end with it, and become the Subreaper's to reap.
ChildProcess StartSleepers(const std::string& program, long count) {
  ChildOptions options = Quiet();
  options.output = Stream::kPipe;
  ChildProcess sleepers(program, {program, "--processes=" + std::to_string(count)}, options);
  sleepers.ReadLine(Clock::now() + kStartDeadline);
  return sleepers;
}

// Ruvex and its peers, each run once for `name`.
std::vector<Tool> ByName(const std::string& name) {
  return {
      {"ruvex", {Beside("ruvex_bench_kill"), name}},
      {"pkill", {"pkill", "-x", "-i", name}},
      {"killall", {"killall", "-q", "-e", "-I", name}},
  };
}

void Walk(const std::vector<long>& counts, int reps) {
  Subreaper subreaper;
  const TempFolder folder;
  const std::string sleeper = folder.Copy(SleeperProgram(), "bench-" + UniqueSuffix());
  std::vector<Tool> tools = ByName("bnone-" + UniqueSuffix());
  tools.push_back({"stat floor", {Beside("ruvex_bench_walk_floor"), "stat"}});
  tools.push_back({"comm floor", {Beside("ruvex_bench_walk_floor"), "comm"}});
  tools.push_back({"ruvex start-up", {Beside("ruvex_bench_kill"), "--start-up-only"}});
  tools.push_back({"floor start-up", {Beside("ruvex_bench_walk_floor"), "none"}});
  const std::pair<const char*, std::optional<std::size_t>> placements[] = {
      {"any", std::nullopt}, {"pinned", MeasuringCpu()}};
  std::cout << "processes,listed,placement,tool,rep,cpu_ms\n";
  for (const long count : counts) {
    std::cerr << "walk: " << count << " processes\n";
    {
      const ChildProcess sleepers = StartSleepers(sleeper, count);
      for (int rep = -1; rep < reps; ++rep) {
        for (const auto& [placement, cpu] : placements) {
          for (const Tool& tool : InTurn(tools, static_cast<std::size_t>(rep + 1))) {
            const long listed = CountListed();
            const double ms = RunOnce(tool, cpu).cpuMilliseconds;
            if (rep >= 0) {
              std::cout << count << ',' << listed << ',' << placement << ',' << tool.label << ','
                        << rep << ',' << ms << '\n';
            }
          }
        }
      }
    }
    subreaper.ReapOrphans();
  }
}

struct KillRun {
  double ms;                     // from the start until the last victim was reaped
  long ended;                    // how many of them ended
  std::optional<double> toolMs;  // the CPU time of the tool's own process
};

// One run against a fresh set of victims with a fresh parent (see victims.cpp). A tool that is
// told when to go (ours, as a press in the running window) starts beforehand and is timed from
// the word; the others from their start. Without a command, the victims' parent ends them itself.
KillRun KillOnce(const std::string& sleeper, long matching, const Tool& tool) {
  const std::string victimsProgram = Beside("ruvex_bench_victims");
  std::vector<std::string> victimsArgv{victimsProgram, sleeper, std::to_string(matching)};
  if (tool.argv.empty()) {
    victimsArgv.push_back("floor");
  }
  const ChildProcess victims(victimsProgram, victimsArgv, Talking());
  if (victims.ReadLine(Clock::now() + kRunDeadline) != "ready") {
    throw std::runtime_error("the victims did not start");
  }
  std::optional<ChildProcess> run;
  if (tool.told) {
    run.emplace(tool.argv.front(), tool.argv, Talking());
    if (run->ReadLine(Clock::now() + kRunDeadline) != "ready") {
      throw std::runtime_error(tool.label + " did not start");
    }
  }
  const Clock::time_point start = Clock::now();
  if (run) {
    run->WriteLine("go");
  } else if (tool.argv.empty()) {
    victims.WriteLine("go");
  } else {
    run.emplace(tool.argv.front(), tool.argv, Quiet());
  }
  long reaped = 0;
  long long lastNanoseconds = 0;
  const std::string said = victims.ReadLine(Clock::now() + kRunDeadline);
  if (std::sscanf(said.c_str(), "%ld %lld", &reaped, &lastNanoseconds) != 2) {
    throw std::runtime_error("the victims' parent said " + said);
  }
  const Clock::time_point last{std::chrono::nanoseconds{lastNanoseconds}};
  std::optional<double> toolMs;
  if (run && run->Ended(Clock::now() + kRunDeadline)) {
    toolMs = run->Usage().cpuMilliseconds;
  }
  return {Milliseconds(last - start), reaped, toolMs};
}

void Kill(long total, long matching, int reps) {
  const Subreaper subreaper;
  const TempFolder folder;
  const std::string othersProgram = folder.Copy(SleeperProgram(), "bench-" + UniqueSuffix());
  const std::string name = "bkill-" + UniqueSuffix();
  const std::string sleeper = folder.Copy(SleeperProgram(), name);
  const std::vector<Tool> tools{
      {"ruvex", {Beside("ruvex_bench_kill"), name, "--when-told"}, true},
      {"pkill", {"pkill", "-x", "-i", name}},
      {"killall", {"killall", "-e", "-I", name}},
      {"least-work kill", {Beside("ruvex_bench_kill_floor"), name}, true},
      {"parent kill", {}},
  };
  std::cerr << "kill: " << matching << " of " << total << " processes\n";
  const ChildProcess others = StartSleepers(othersProgram, total - matching);
  std::cout << "tool,rep,wall_ms,ended,tool_cpu_ms\n";
  for (int rep = -1; rep < reps; ++rep) {
    for (const Tool& tool : InTurn(tools, static_cast<std::size_t>(rep + 1))) {
      const KillRun run = KillOnce(sleeper, matching, tool);
      if (rep < 0) continue;
      // A run that left some is no time to rank: its time stays empty.
      std::cout << tool.label << ',' << rep << ',';
      if (run.ended == matching) std::cout << run.ms;
      std::cout << ',' << run.ended << ',';
      if (run.toolMs) std::cout << *run.toolMs;
      std::cout << '\n';
    }
  }
}

// The peak resident memory of one run of each tool for a name that matches nothing, among the
// processes there are and among `more` processes more.
void Memory(long more, int reps) {
  const Subreaper subreaper;
  const TempFolder folder;
  const std::string sleeper = folder.Copy(SleeperProgram(), "bench-" + UniqueSuffix());
  const std::vector<Tool> tools = ByName("bnone-" + UniqueSuffix());
  std::cout << "more,tool,rep,peak_kib\n";
  std::optional<ChildProcess> sleepers;
  for (const long extra : {0L, more}) {
    std::cerr << "memory: " << extra << " processes more\n";
    if (extra > 0) sleepers.emplace(StartSleepers(sleeper, extra));
    for (int rep = -1; rep < reps; ++rep) {
      for (const Tool& tool : InTurn(tools, static_cast<std::size_t>(rep + 1))) {
        const ChildUsage usage = RunOnce(tool, std::nullopt);
        if (rep >= 0) {
          std::cout << extra << ',' << tool.label << ',' << rep << ',' << usage.peakResidentKib
                    << '\n';
        }
      }
    }
  }
}

int Usage() {
  std::cerr << "usage: ruvex_bench_processes walk COUNTS REPS\n"
               "       ruvex_bench_processes kill TOTAL MATCHING REPS\n"
               "       ruvex_bench_processes memory MORE REPS\n";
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
    } else if (args.size() == 3 && args[0] == "memory") {
      Memory(ParseCount(args[1]), static_cast<int>(ParseCount(args[2])));
    } else {
      return Usage();
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "ruvex_bench_processes: " << error.what() << '\n';
    return 1;
  }
}
