/*
 * Starts, stops and reaps a benchmark's child processes through one registry of their ids. Start
 * forks and records the id, WaitFor removes it once wait4 has reaped the child, and EndAll kills
 * and reaps what is left. WaitFor sleeps on SIGCHLD, which the constructor of Children therefore
 * blocks before the first fork. TalkingChild adds pipes and keeps a reference to the registry,
 * which must outlive it.
 */
#include "children.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace ruvex::bench {
namespace {

constexpr auto kStartDeadline = std::chrono::seconds(120);

[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

timespec Until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
  // A deadline already past gives zero, so that the wait returns at once instead of failing on a
  // negative time; 2.5 s left gives {2, 500000000}.
  const long nanoseconds = left.count() > 0 ? static_cast<long>(left.count()) : 0;
  return {nanoseconds / 1'000'000'000, nanoseconds % 1'000'000'000};
}

// Owns both ends of a pipe.
class Pipe {
 public:
  Pipe() {
    if (::pipe2(ends_, O_CLOEXEC) != 0) Fail("pipe2");
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    CloseWriteEnd();
    ::close(ends_[0]);
  }
  int read_end() const { return ends_[0]; }
  int write_end() const { return ends_[1]; }
  void CloseWriteEnd() {
    if (ends_[1] >= 0) ::close(ends_[1]);
    // The -1 keeps the destructor from closing the number again, which may by then belong to
    // another file.
    ends_[1] = -1;
  }

 private:
  int ends_[2];
};

// Reads `count` bytes, one from each sleeper that is there; fails if they do not all come.
void AwaitReadyBytes(int fd, long count) {
  const Clock::time_point deadline = Clock::now() + kStartDeadline;
  char buffer[4096];
  while (count > 0) {
    pollfd ready{fd, POLLIN, 0};
    const timespec left = Until(deadline);
    if (::ppoll(&ready, 1, &left, nullptr) <= 0) {
      throw std::runtime_error("the sleepers did not start");
    }
    // One read may take many bytes: of 5000 awaited, at most 4096, then the rest. Zero means that
    // every write end is closed.
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) throw std::runtime_error("a sleeper did not start");
    count -= got;
  }
}

}  // namespace

double CpuMilliseconds(const rusage& usage) {
  const auto ms = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

std::size_t MeasuringCpu() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) Fail("sched_getaffinity");
  for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) return cpu;
  }
  throw std::runtime_error("no CPU to run on");
}

Children::Children() {
  // This process dies with whoever started it, and so, one after the other, all it started.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) Fail("PR_SET_PDEATHSIG");
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) Fail("PR_SET_CHILD_SUBREAPER");
  // Blocked, SIGCHLD can be awaited with a deadline; the children get the mask as it was.
  sigset_t child;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  if (::sigprocmask(SIG_BLOCK, &child, &startMask_) != 0) Fail("sigprocmask");
}

Children::~Children() { EndAll(); }

pid_t Children::Start(const std::vector<std::string>& argv, int output,
                      std::optional<std::size_t> cpu, int input) {
  cpu_set_t only;
  CPU_ZERO(&only);
  if (cpu) CPU_SET(*cpu, &only);
  std::vector<char*> arguments;
  for (const std::string& argument : argv) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    ::sigprocmask(SIG_SETMASK, &startMask_, nullptr);
    // A forked child does not inherit this setting, so each asks for itself. Had the parent died
    // before that, no signal would come, but the parent id would differ.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    if (cpu && ::sched_setaffinity(0, sizeof only, &only) != 0) ::_exit(127);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    ::dup2(input >= 0 ? input : null, STDIN_FILENO);
    ::dup2(output >= 0 ? output : null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execvp(arguments[0], arguments.data());
    ::_exit(127);
  }
  running_.insert(pid);
  return pid;
}

std::optional<rusage> Children::WaitFor(pid_t pid, Clock::time_point deadline) {
  sigset_t child;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  for (;;) {
    rusage usage{};
    int status = 0;
    // Asked before the deadline is looked at, so a child that has already ended is reaped even
    // when the deadline is past.
    const pid_t reaped = ::wait4(pid, &status, WNOHANG, &usage);
    if (reaped == pid) {
      // Once reaped, the id may be given to another process, so Kill must no longer find it.
      running_.erase(pid);
      return usage;
    }
    if ((reaped < 0 && errno != EINTR) || Clock::now() >= deadline) return std::nullopt;
    // A child that ends after wait4 leaves the blocked SIGCHLD pending, so this wait returns at
    // once. Another child's signal only leads round the loop again.
    const timespec left = Until(deadline);
    ::sigtimedwait(&child, nullptr, &left);
  }
}

void Children::Kill(pid_t pid) {
  if (running_.contains(pid)) ::kill(pid, SIGKILL);
}

void Children::EndAll() {
  for (const pid_t pid : running_) {
    ::kill(pid, SIGKILL);
  }
  running_.clear();
  // Adopted orphans too: until there is no child left at all.
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
}

void StartSleepers(Children& children, const std::string& program, long count) {
  Pipe ready;
  children.Start({program, "--processes=" + std::to_string(count)}, ready.write_end());
  // While this process holds a write end too, the read cannot see the end of the pipe if the
  // program dies early.
  ready.CloseWriteEnd();
  AwaitReadyBytes(ready.read_end(), 1);
}

TalkingChild::TalkingChild(Children& children, const std::vector<std::string>& argv,
                           std::optional<std::size_t> cpu)
    : children_(children) {
  Pipe input;
  Pipe output;
  pid_ = children_.Start(argv, output.write_end(), cpu, input.read_end());
  // The copies outlast both Pipe objects, which close their own descriptors when the constructor
  // returns, the child's ends among them.
  input_ = ::fcntl(input.write_end(), F_DUPFD_CLOEXEC, 0);
  output_ = ::fcntl(output.read_end(), F_DUPFD_CLOEXEC, 0);
}

TalkingChild::~TalkingChild() {
  // The kill comes first, or the wait could last until its deadline.
  children_.Kill(pid_);
  children_.WaitFor(pid_, Clock::now() + kStartDeadline);
  ::close(input_);
  ::close(output_);
}

void TalkingChild::WriteLine(const std::string& line) const {
  const std::string text = line + "\n";
  if (::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    Fail("write");
  }
}

std::string TalkingChild::ReadLine(Clock::time_point deadline) const {
  // A byte at a time, so that nothing after the line is taken.
  std::string line;
  for (char byte; line.empty() || line.back() != '\n'; line += byte) {
    pollfd ready{output_, POLLIN, 0};
    const timespec left = Until(deadline);
    // The deadline holds for the whole line, not for each byte; a closed pipe reads as 0 bytes and
    // throws too.
    if (::ppoll(&ready, 1, &left, nullptr) <= 0 || ::read(output_, &byte, 1) != 1) {
      throw std::runtime_error("a child of the benchmark said nothing");
    }
  }
  line.pop_back();
  return line;
}

}  // namespace ruvex::bench
