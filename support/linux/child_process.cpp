#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "unique_fd.h"
#include "wait_until.h"

namespace ruvex::testing_support {
namespace {

using Clock = std::chrono::steady_clock;
using linux_proc::UniqueFd;

[[noreturn]] void Fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

Pipe MakePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) Fail("pipe2");
  return {UniqueFd{ends[0]}, UniqueFd{ends[1]}};
}

Pipe PipeIf(bool wanted) { return wanted ? MakePipe() : Pipe{UniqueFd{-1}, UniqueFd{-1}}; }

// The time left until `deadline`, for ppoll. Counted in std::chrono's 64 bits until it is split:
// a long of nanoseconds holds 2.1 s on a 32-bit machine.
timespec Until(Clock::time_point deadline) {
  const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
  return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

// All that the child needs until its program runs, made beforehand: a child that shares this
// process's memory (vfork) may change none of it, and a copy (fork) has none of the other threads,
// so that whatever could wait for one of them, such as malloc, might wait for ever.
struct ChildSetup {
  const char* program;
  char* const* argv;
  pid_t parent;
  int streams[3];  // what becomes its standard input, output and error; -1 keeps this process's
  bool pinned;
  cpu_set_t cpus;
  int started;  // where it writes errno if it cannot run its program
};

[[noreturn]] void RunChild(const ChildSetup& setup) {
  // With the parent gone already, nobody would end it.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != setup.parent) ::_exit(127);
  bool ready = !setup.pinned || ::sched_setaffinity(0, sizeof setup.cpus, &setup.cpus) == 0;
  for (int stream = 0; stream < 3 && ready; ++stream) {
    ready = setup.streams[stream] < 0 || ::dup2(setup.streams[stream], stream) == stream;
  }
  if (ready) {
    ::signal(SIGPIPE, SIG_DFL);  // which this process ignores once it feeds a child
    ::execvp(setup.program, setup.argv);
  }
  const int error = errno;
  [[maybe_unused]] const ssize_t told = ::write(setup.started, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

struct ChildProcess::Native {
  Native(UniqueFd toInput, UniqueFd fromOutput)
      : input(std::move(toInput)), output(std::move(fromOutput)) {}
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;
  ~Native() {
    // Until it is reaped, the id is still this child's: signalling it cannot hit anyone else.
    if (pid > 0 && !status) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }

  pid_t pid = -1;
  std::optional<int> status;  // once reaped
  rusage usage{};
  UniqueFd input;   // to its standard input, when that is a pipe
  UniqueFd output;  // from its standard output, when that is a pipe
};

ChildProcess::ChildProcess(const std::filesystem::path& program, std::vector<std::string> arguments,
                           const ChildOptions& options) {
  if (options.errors == Stream::kPipe) throw std::invalid_argument("standard error is no pipe");
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  const std::string file = program.string();
  if (options.input == Stream::kPipe) {
    // A child that has gone fails the write to it, and the caller, rather than ending this one.
    ::signal(SIGPIPE, SIG_IGN);
  }
  const Stream streams[] = {options.input, options.output, options.errors};
  const bool toNull = std::ranges::find(streams, Stream::kNull) != std::end(streams);
  const UniqueFd null{toNull ? ::open("/dev/null", O_RDWR | O_CLOEXEC) : -1};
  if (toNull && !null) Fail("/dev/null");
  Pipe input = PipeIf(options.input == Stream::kPipe);
  Pipe output = PipeIf(options.output == Stream::kPipe);
  Pipe started = MakePipe();
  native_ = std::make_unique<Native>(std::move(input.write), std::move(output.read));

  const int pipeEnds[] = {input.read.get(), output.write.get(), -1};
  ChildSetup setup{.program = file.c_str(),
                   .argv = argv.data(),
                   .parent = ::getpid(),
                   .streams = {},
                   .pinned = options.cpu.has_value(),
                   .cpus = {},
                   .started = started.write.get()};
  for (int stream = 0; stream < 3; ++stream) {
    setup.streams[stream] = streams[stream] == Stream::kNull   ? null.get()
                            : streams[stream] == Stream::kPipe ? pipeEnds[stream]
                                                               : -1;
  }
  CPU_ZERO(&setup.cpus);
  if (options.cpu) CPU_SET(*options.cpu, &setup.cpus);
  const pid_t pid = options.forked ? ::fork() : ::vfork();
  if (pid < 0) Fail("fork");
  if (pid == 0) RunChild(setup);
  native_->pid = pid;

  // The child's copy closes as its program starts, and `started` ends with nothing to tell.
  started.write.reset();
  int error = 0;
  ssize_t told = 0;
  while ((told = ::read(started.read.get(), &error, sizeof error)) < 0 && errno == EINTR) {
  }
  if (told > 0) throw std::system_error(error, std::generic_category(), "cannot start " + file);
  // By then the kernel has named the child after its program, but may not have put the
  // program's arguments in place yet: a script's name could not be completed from them before.
  const auto shown = [&] {
    std::ifstream commandLine("/proc/" + std::to_string(pid) + "/cmdline");
    return commandLine.peek() != std::ifstream::traits_type::eof() || !IsRunning();
  };
  if (options.awaitShown && !WaitUntil(shown, {.every = std::chrono::milliseconds(1)})) {
    throw std::runtime_error(file + " never showed its arguments");
  }
}

ChildProcess::ChildProcess(const std::filesystem::path& program)
    : ChildProcess(program, {program.string()}) {}

ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;

ChildProcess::~ChildProcess() = default;

std::uint32_t ChildProcess::id() const { return static_cast<std::uint32_t>(native_->pid); }

bool ChildProcess::IsRunning() const {
  siginfo_t info{};
  // WNOWAIT leaves a zombie to be reaped later; a zero pid means nothing has happened yet.
  return !native_->status &&
         ::waitid(P_PID, static_cast<id_t>(native_->pid), &info, WEXITED | WNOHANG | WNOWAIT) ==
             0 &&
         info.si_pid == 0;
}

bool ChildProcess::Ended(Clock::time_point deadline) {
  Native& child = *native_;
  if (child.status) return true;
  // Waiting on the process itself costs the same however many children there are.
  const UniqueFd process{static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0))};
  if (!process) Fail("pidfd_open");
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t reaped = ::wait4(child.pid, &status, WNOHANG, &usage);
    if (reaped == child.pid) {
      child.status = status;
      child.usage = usage;
      return true;
    }
    if (reaped < 0 && errno != EINTR) Fail("wait4");
    if (Clock::now() >= deadline) return false;
    pollfd ended{process.get(), POLLIN, 0};
    const timespec left = Until(deadline);
    ::ppoll(&ended, 1, &left, nullptr);
  }
}

bool ChildProcess::ExitedWith(int code) {
  return Ended(Clock::now() + kWaitDeadline) && WIFEXITED(*native_->status) &&
         WEXITSTATUS(*native_->status) == code;
}

bool ChildProcess::WasKilled() {
  return Ended(Clock::now() + kWaitDeadline) && WIFSIGNALED(*native_->status) &&
         WTERMSIG(*native_->status) == SIGKILL;
}

ChildUsage ChildProcess::Usage() const {
  if (!native_->status) throw std::logic_error("the child has not ended");
  const auto ms = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
  };
  const rusage& usage = native_->usage;
  return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss};
}

void ChildProcess::WriteLine(const std::string& line) const {
  const std::string text = line + "\n";
  if (::write(native_->input.get(), text.data(), text.size()) !=
      static_cast<ssize_t>(text.size())) {
    Fail("cannot write to the child");
  }
}

std::string ChildProcess::ReadLine(Clock::time_point deadline) const {
  // A byte at a time, so that nothing after the line is taken.
  std::string line;
  for (char byte; line.empty() || line.back() != '\n'; line += byte) {
    pollfd ready{native_->output.get(), POLLIN, 0};
    const timespec left = Until(deadline);
    if (::ppoll(&ready, 1, &left, nullptr) <= 0 || ::read(native_->output.get(), &byte, 1) != 1) {
      throw std::runtime_error("the child said no whole line");
    }
  }
  line.pop_back();
  return line;
}

std::string ChildProcess::ReadToEnd() const {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(native_->output.get(), buffer, sizeof buffer)) != 0;) {
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      Fail("cannot read from the child");
    }
  }
  return text;
}

std::string Output(const std::vector<std::string>& arguments) {
  ChildProcess child(arguments.front(), arguments, {.output = Stream::kPipe, .awaitShown = false});
  std::string text = child.ReadToEnd();
  if (!child.ExitedWith(0)) throw std::runtime_error(arguments.front() + " failed");
  return text;
}

}  // namespace ruvex::testing_support
