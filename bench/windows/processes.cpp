// Measures ending processes by name under Wine: our kill command against Wine's taskkill, by wall
// time, since much of a run's work is done by wineserver, which the run's CPU time leaves out.
//   walk COUNTS REPS          with COUNT sleepers under one name, for each COUNT, one run for
//                             another name, which matches nothing
//   kill TOTAL MATCHING REPS  with TOTAL sleepers of which MATCHING bear the name, from starting
//                             one run until all MATCHING have ended
// Prints one CSV row per run; the first round of runs warms up and is not printed. Every process
// it starts is ended when it is done with it.
#include <windows.h>

#include <chrono>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench_plan.h"
#include "child_process.h"
#include "own_folder.h"
#include "temp_folder.h"
#include "unique_handle.h"
#include "unique_suffix.h"

namespace ruvex::bench {
namespace {

using testing_support::ChildProcess;
using testing_support::OwnFolder;
using testing_support::TempFolder;
using testing_support::UniqueSuffix;
using win32::UniqueHandle;

constexpr auto kDeadline = std::chrono::seconds(120);

// Copies of the sleeper under one name, in a folder of their own, running.
class Sleepers {
 public:
  Sleepers(const TempFolder& folder, const std::string& name, long count)
      : name_(name), path_(folder.Copy(testing_support::SleeperProgram(), name)) {
    Start(count);
  }
  Sleepers(const Sleepers&) = delete;
  Sleepers& operator=(const Sleepers&) = delete;
  ~Sleepers() {
    running_.clear();
    DeleteFileW(path_.c_str());
  }

  // Starts `count` more and waits until each of them runs.
  void Start(long count) {
    const std::string semaphore = "Local\\ruvex-bench-" + UniqueSuffix();
    const UniqueHandle started{CreateSemaphoreW(
        nullptr, 0, LONG_MAX, std::wstring(semaphore.begin(), semaphore.end()).c_str())};
    for (long i = 0; i < count; ++i) {
      running_.emplace_back(path_, std::vector<std::string>{name_, "--release=" + semaphore},
                            Quiet());
    }
    const auto deadline = std::chrono::duration_cast<std::chrono::milliseconds>(kDeadline);
    for (long i = 0; i < count; ++i) {
      if (WaitForSingleObject(started.get(), static_cast<DWORD>(deadline.count())) !=
          WAIT_OBJECT_0) {
        throw std::runtime_error("the sleepers did not start");
      }
    }
  }

  // Waits for each to end, until the deadline; tells how many did.
  long AwaitEnded(Clock::time_point deadline) {
    long ended = 0;
    for (ChildProcess& process : running_) {
      if (!process.Ended(deadline)) break;
      ++ended;
    }
    return ended;
  }

 private:
  std::string name_;
  std::filesystem::path path_;
  std::deque<ChildProcess> running_;
};

struct Tool {
  std::string label;
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

std::vector<Tool> Tools(const std::string& name) {
  return {{"ruvex", OwnFolder() / L"ruvex_bench_kill.exe", {"ruvex_bench_kill.exe", name}},
          {"taskkill", "taskkill.exe", {"taskkill.exe", "/F", "/IM", name}}};
}

double RunOnce(const Tool& tool) {
  const Clock::time_point start = Clock::now();
  ChildProcess run(tool.program, tool.arguments, Quiet());
  if (!run.Ended(start + kDeadline)) throw std::runtime_error(tool.label + " did not finish");
  return Milliseconds(Clock::now() - start);
}

void Walk(const std::vector<long>& counts, int reps) {
  const TempFolder folder;
  const std::vector<Tool> tools = Tools("bnone-" + UniqueSuffix() + ".exe");
  Sleepers sleepers{folder, "bench-" + UniqueSuffix() + ".exe", 0};
  std::cout << "processes,tool,rep,wall_ms\n";
  long running = 0;
  for (const long count : counts) {
    std::cerr << "windows walk: " << count << " processes\n";
    sleepers.Start(count - running);  // the counts grow: each adds to the last
    running = count;
    for (int rep = -1; rep < reps; ++rep) {
      for (const Tool& tool : InTurn(tools, static_cast<std::size_t>(rep + 1))) {
        const double ms = RunOnce(tool);
        if (rep >= 0) std::cout << count << ',' << tool.label << ',' << rep << ',' << ms << '\n';
      }
    }
  }
}

void Kill(long total, long matching, int reps) {
  const TempFolder folder;
  const std::string name = "bkill-" + UniqueSuffix() + ".exe";
  const std::vector<Tool> tools = Tools(name);
  std::cerr << "windows kill: " << matching << " of " << total << " processes\n";
  const Sleepers others{folder, "bench-" + UniqueSuffix() + ".exe", total - matching};
  std::cout << "tool,rep,wall_ms,ended\n";
  for (int rep = -1; rep < reps; ++rep) {
    for (const Tool& tool : InTurn(tools, static_cast<std::size_t>(rep + 1))) {
      Sleepers set{folder, name, matching};
      const Clock::time_point start = Clock::now();
      ChildProcess run(tool.program, tool.arguments, Quiet());
      const long ended = set.AwaitEnded(start + kDeadline);
      const double ms = Milliseconds(Clock::now() - start);
      run.Ended(Clock::now() + kDeadline);
      if (rep < 0) continue;
      // A run that left some is no time to rank: its time stays empty.
      std::cout << tool.label << ',' << rep << ',';
      if (ended == matching) std::cout << ms;
      std::cout << ',' << ended << '\n';
    }
  }
}

}  // namespace
}  // namespace ruvex::bench

int wmain(int argc, wchar_t** argv) {
  using namespace ruvex::bench;
  try {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
      const std::wstring arg = argv[i];
      args.emplace_back(arg.begin(), arg.end());  // ASCII: a command and counts
    }
    if (args.size() == 3 && args[0] == "walk") {
      Walk(ParseCounts(args[1]), static_cast<int>(ParseCount(args[2])));
    } else if (args.size() == 4 && args[0] == "kill") {
      Kill(ParseCount(args[1]), ParseCount(args[2]), static_cast<int>(ParseCount(args[3])));
    } else {
      std::cerr << "usage: ruvex_bench_processes walk COUNTS REPS\n"
                   "       ruvex_bench_processes kill TOTAL MATCHING REPS\n";
      return 2;
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "ruvex_bench_processes: " << error.what() << '\n';
    return 1;
  }
}
