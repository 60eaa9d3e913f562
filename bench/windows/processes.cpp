// Measures ending processes by name under Wine: our kill command against Wine's taskkill, by wall
// time, since much of a run's work is done by wineserver, which the run's CPU time leaves out.
//   walk COUNTS REPS          with COUNT sleepers under one name, for each COUNT, one run for
//                             another name, which matches nothing
//   kill TOTAL MATCHING REPS  with TOTAL sleepers of which MATCHING bear the name, from starting
//                             one run until all MATCHING have ended
// Prints one CSV row per run; the first round of runs warms up and is not printed. Every process
// it starts is ended when it is done with it.
#include <windows.h>

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench_plan.h"
#include "own_folder.h"
#include "temp_folder.h"
#include "unique_handle.h"
#include "unique_suffix.h"

namespace ruvex::bench {
namespace {

using testing_support::OwnFolder;
using testing_support::TempFolder;
using testing_support::UniqueSuffix;
using win32::UniqueHandle;

constexpr DWORD kDeadlineMs = 120'000;

std::wstring Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Standard input, output and error for what this program starts: NUL, so that nothing they
// print gets into the CSV.
HANDLE Nul() {
  static const UniqueHandle nul{[] {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
  }()};
  return nul.get();
}

// A process this program started; ended, if it still runs, when it goes out of scope.
class Process {
 public:
  explicit Process(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = Nul();
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &info)) {
      throw std::runtime_error("cannot start a process, error " + std::to_string(GetLastError()));
    }
    const UniqueHandle thread{info.hThread};
    process_ = UniqueHandle{info.hProcess};
  }

  ~Process() {
    if (!Ended(0)) {
      TerminateProcess(process_.get(), 1);
      WaitForSingleObject(process_.get(), kDeadlineMs);
    }
  }

  bool Ended(DWORD waitMs) const {
    return WaitForSingleObject(process_.get(), waitMs) == WAIT_OBJECT_0;
  }

 private:
  UniqueHandle process_;
};

// Copies of the sleeper under one name, in a folder of their own, running.
class Sleepers {
 public:
  Sleepers(const TempFolder& folder, const std::wstring& name, long count)
      : path_(folder.Copy(testing_support::SleeperProgram(), name)) {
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
    const std::wstring semaphore = L"Local\\ruvex-bench-" + Wide(UniqueSuffix());
    const UniqueHandle started{CreateSemaphoreW(nullptr, 0, LONG_MAX, semaphore.c_str())};
    for (long i = 0; i < count; ++i) {
      running_.push_back(std::make_unique<Process>(L"\"" + path_ + L"\" --release=" + semaphore));
    }
    for (long i = 0; i < count; ++i) {
      if (WaitForSingleObject(started.get(), kDeadlineMs) != WAIT_OBJECT_0) {
        throw std::runtime_error("the sleepers did not start");
      }
    }
  }

  // Waits for each to end, until the deadline; tells how many did.
  long AwaitEnded(Clock::time_point deadline) const {
    long ended = 0;
    for (const auto& process : running_) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (!process->Ended(left.count() > 0 ? static_cast<DWORD>(left.count()) : 0)) break;
      ++ended;
    }
    return ended;
  }

 private:
  std::wstring path_;
  std::vector<std::unique_ptr<Process>> running_;
};

struct Tool {
  std::string label;
  std::wstring commandLine;
};

std::vector<Tool> Tools(const std::string& name) {
  const std::wstring kill = OwnFolder() / L"ruvex_bench_kill.exe";
  return {{"ruvex", L"\"" + kill + L"\" " + Wide(name)},
          {"taskkill", L"taskkill.exe /F /IM " + Wide(name)}};
}

double RunOnce(const Tool& tool) {
  const Clock::time_point start = Clock::now();
  const Process run{tool.commandLine};
  if (!run.Ended(kDeadlineMs)) throw std::runtime_error(tool.label + " did not finish");
  return Milliseconds(Clock::now() - start);
}

void Walk(const std::vector<long>& counts, int reps) {
  const TempFolder folder;
  const std::vector<Tool> tools = Tools("bnone-" + UniqueSuffix() + ".exe");
  Sleepers sleepers{folder, Wide("bench-" + UniqueSuffix() + ".exe"), 0};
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
  const Sleepers others{folder, Wide("bench-" + UniqueSuffix() + ".exe"), total - matching};
  std::cout << "tool,rep,wall_ms,ended\n";
  for (int rep = -1; rep < reps; ++rep) {
    for (const Tool& tool : InTurn(tools, static_cast<std::size_t>(rep + 1))) {
      Sleepers set{folder, Wide(name), matching};
      const Clock::time_point start = Clock::now();
      const Process run{tool.commandLine};
      const long ended = set.AwaitEnded(start + std::chrono::milliseconds(kDeadlineMs));
      const double ms = Milliseconds(Clock::now() - start);
      run.Ended(kDeadlineMs);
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
