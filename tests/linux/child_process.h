// Processes that a Linux test starts and owns: copies of a program under chosen names.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ruvex::testing_support {

// A child process, running once the constructor returns: its program has been executed, so
// /proc already shows it under its own name and with its arguments. Killed and reaped at the end if
// still there.
class ChildProcess {
 public:
  // `arguments` starts with argv[0]. With `withInput`, the child's standard input is a pipe
  // that WriteLine feeds.
  ChildProcess(const std::string& path, std::vector<std::string> arguments, bool withInput = false);
  explicit ChildProcess(const std::string& path) : ChildProcess(path, {path}) {}
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  void WriteLine(const std::string& line) const;

  // Waits for the child to end (up to a generous deadline); true if SIGKILL ended it.
  bool WasKilled();
  // Waits for the child to end; true if it exited by itself with `code`.
  bool ExitedWith(int code);
  // True while the child is running: not ended, not a zombie.
  bool IsRunning();

 private:
  bool Reaped();

  pid_t pid_ = -1;
  int input_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// What /proc/PID/comm says, without its newline; empty when the process is gone.
std::string KernelName(pid_t pid);

// Waits until the process's kernel name is the first 15 bytes of `fileName`.
bool WaitForKernelName(pid_t pid, const std::string& fileName);

// The start of the process in clock ticks since boot, from /proc/PID/stat; 0 when it is gone.
unsigned long long StartTime(pid_t pid);

// Waits until /proc/PID/stat shows the process in `state`.
bool WaitForState(pid_t pid, char state);

int OpenDescriptorCount();

// Runs a program to its end and returns what it wrote to standard output; throws if it failed.
std::string Output(std::vector<std::string> arguments);

}  // namespace ruvex::testing_support
