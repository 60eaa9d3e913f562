// The parent of one kill run's victims: a fresh process each run, since a parent that has
// already reaped thousands of children waits more slowly.
//   ruvex_bench_victims SLEEPER COUNT [floor]
// Starts COUNT copies of the sleeper SLEEPER, its own children, each dying with it, and writes
// "ready" once each has written its line break. Then it reaps them as they end. As the floor, it
// first reads one line and ends them itself, by the ids it knows, with no search: the least any
// kill by name must wait for. Last, it writes how many it reaped and when the last one was, in
// nanoseconds of CLOCK_MONOTONIC, the clock of the benchmark's steady_clock.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned kDeadlineSeconds = 60;

void OnDeadline(int) {}  // interrupts the wait

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 4) || (argc == 4 && std::strcmp(argv[3], "floor") != 0)) {
    std::fputs("usage: ruvex_bench_victims SLEEPER COUNT [floor]\n", stderr);
    return 2;
  }
  const bool floor = argc == 4;
  const long count = std::strtol(argv[2], nullptr, 10);
  int ready[2];
  if (count <= 0 || ::pipe2(ready, O_CLOEXEC) != 0) {
    return 1;
  }
  const pid_t self = ::getpid();
  std::vector<pid_t> victims;
  for (long i = 0; i < count; ++i) {
    const pid_t pid = ::fork();
    if (pid < 0) {
      return 1;  // those started so far die with this process
    }
    if (pid == 0) {
      if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != self) ::_exit(127);
      ::dup2(ready[1], STDOUT_FILENO);
      ::execl(argv[1], argv[1], "--processes=1", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    victims.push_back(pid);
  }
  ::close(ready[1]);
  char byte;
  for (long i = 0; i < count; ++i) {
    if (::read(ready[0], &byte, 1) != 1) return 1;
  }
  std::puts("ready");
  std::fflush(stdout);

  if (floor) {
    char go[8];
    if (::read(STDIN_FILENO, go, sizeof go) <= 0) {
      return 1;
    }
    for (const pid_t pid : victims) {
      ::kill(pid, SIGKILL);  // a child not reaped yet: its id is its own
    }
  }
  struct sigaction deadline {};
  deadline.sa_handler = OnDeadline;  // no SA_RESTART: the wait ends with EINTR
  ::sigaction(SIGALRM, &deadline, nullptr);
  ::alarm(kDeadlineSeconds);
  long reaped = 0;
  std::int64_t last = 0;
  while (reaped < count) {
    if (::waitpid(-1, nullptr, 0) < 0) {
      break;  // the deadline
    }
    ++reaped;
    last = MonotonicNanoseconds();
  }
  std::printf("%ld %lld\n", reaped, static_cast<long long>(last));
  return 0;
}
