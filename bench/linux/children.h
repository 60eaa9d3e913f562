// The processes a benchmark starts. Each child dies with the benchmark (PR_SET_PDEATHSIG), and
// the benchmark adopts what its children leave behind (PR_SET_CHILD_SUBREAPER), so that it reaps
// everything. Whatever is left when the registry ends is sent SIGKILL by its id, which cannot
// have been given to anyone else while unreaped.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench_plan.h"

namespace ruvex::bench {

double CpuMilliseconds(const rusage& usage);  // user + system

// The CPU that every measured run is kept on, the same for every tool: the first this process
// may use. The cores of a virtual machine may differ in speed, by a third on one we measured.
std::size_t MeasuringCpu();

class Children {
 public:
  Children();
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;
  ~Children();

  // Starts argv[0], looked up in PATH, with its standard output on `output` and its standard
  // input on `input` (each /dev/null when -1) and its standard error on /dev/null; if `cpu` is
  // given, on that CPU alone.
  pid_t Start(const std::vector<std::string>& argv, int output = -1,
              std::optional<std::size_t> cpu = std::nullopt, int input = -1);

  // Reaps `pid`, and tells what it used; nothing if it did not end before `deadline`. Waiting for
  // one id, rather than for any child, costs the same however many children there are.
  std::optional<rusage> WaitFor(pid_t pid, Clock::time_point deadline);

  void Kill(pid_t pid);  // only a child not reaped yet

  // Kills every child not reaped yet and reaps them and all they leave behind.
  void EndAll();

 private:
  std::unordered_set<pid_t> running_;
  sigset_t startMask_;
};

// Starts `program`, a copy of the sleeper, as `count` processes, and waits until they are all
// there.
void StartSleepers(Children& children, const std::string& program, long count);

// A child that the benchmark talks with, through pipes to its standard input and output: the
// way to start a run at a moment of the benchmark's choosing, and to hear what it measured.
class TalkingChild {
 public:
  TalkingChild(Children& children, const std::vector<std::string>& argv,
               std::optional<std::size_t> cpu = std::nullopt);
  TalkingChild(const TalkingChild&) = delete;
  TalkingChild& operator=(const TalkingChild&) = delete;
  ~TalkingChild();  // ends it, if it still runs, and reaps it

  pid_t pid() const { return pid_; }
  void WriteLine(const std::string& line) const;
  // Throws if no whole line comes before the deadline.
  std::string ReadLine(Clock::time_point deadline) const;

 private:
  Children& children_;
  pid_t pid_;
  int input_;
  int output_;
};

}  // namespace ruvex::bench
