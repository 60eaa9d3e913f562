// The processes that tests and benchmarks start. Each is owned by one ChildProcess, which kills
// it and reaps it if it still runs when the ChildProcess goes; a constructor that throws leaves
// no process and no descriptor behind. Both backends (linux/, win32/) implement what both
// platforms have, and the Linux backend alone what is marked as Linux's.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ruvex::testing_support {

enum class Stream {
  kInherited,  // this process's own
  kNull,       // the null device
  kPipe,       // Linux: a pipe from or to this process, which WriteLine feeds or ReadLine reads
};

struct ChildOptions {
  Stream input = Stream::kInherited;
  Stream output = Stream::kInherited;
  Stream errors = Stream::kInherited;  // no pipe
  // The constructor returns only once the system lists the child under its own program's name
  // and with its arguments; until then it may still show as this process, or as a launcher. A
  // measured run goes without.
  bool awaitShown = true;
  std::optional<std::size_t> cpu = std::nullopt;  // Linux: the one CPU it runs on
  // Linux: made by fork, as a copy of this process, which the child then tears down on its own
  // account when it runs its program; the benchmarks' runs have always been measured so. Else by
  // vfork, which costs the same however much memory this process holds (a sanitized one, much).
  // Windows has one way only.
  bool forked = false;
};

// What a child used from its start to its end (Linux).
struct ChildUsage {
  double cpuMilliseconds;  // user and system
  long peakResidentKib;
};

class ChildProcess {
 public:
  struct Native;  // each backend defines it

  // Starts `program`, a path, or a bare file name looked up as the system looks up commands, with
  // `arguments`, argv[0] first; throws if it cannot. A Linux child dies with the thread that
  // started it.
  ChildProcess(const std::filesystem::path& program, std::vector<std::string> arguments,
               const ChildOptions& options = {});
  explicit ChildProcess(const std::filesystem::path& program);  // argv[0] is `program`
  ChildProcess(ChildProcess&&) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ~ChildProcess();

  std::uint32_t id() const;
  bool IsRunning() const;  // not ended, not a zombie
  // Waits for the child to end, until `deadline`; tells whether it has.
  bool Ended(std::chrono::steady_clock::time_point deadline);
  // Waits for the child to end (for kWaitDeadline at most); true if its exit code is `code`.
  bool ExitedWith(int code);

  // Linux:
  bool WasKilled();          // waits as ExitedWith does; true if SIGKILL ended it
  ChildUsage Usage() const;  // once it has ended
  void WriteLine(const std::string& line) const;
  // Throws if no whole line comes before the deadline.
  std::string ReadLine(std::chrono::steady_clock::time_point deadline) const;
  std::string ReadToEnd() const;  // until the child closes its output

 private:
  std::unique_ptr<Native> native_;
};

// Linux: runs a program, argv[0] looked up as a command, to its end; returns what it wrote to its
// standard output, and throws if it failed.
std::string Output(const std::vector<std::string>& arguments);

}  // namespace ruvex::testing_support
