// Stays until it is ended, as COUNT processes under its own name (1 if not given): itself and
// COUNT - 1 forked children, each of which dies with its parent. Once all of them are there it
// writes one byte to its standard output and closes it, so that the benchmark knows when to go on.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

[[noreturn]] void Stay() {
  for (;;) {
    ::pause();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1;
  const pid_t self = ::getpid();
  for (long i = 1; i < count; ++i) {
    const pid_t child = ::fork();
    if (child < 0) {
      return 1;  // the children made so far die with this process
    }
    if (child == 0) {
      ::close(STDOUT_FILENO);
      if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != self) {
        ::_exit(1);
      }
      Stay();
    }
  }
  const char ready = '\n';
  if (::write(STDOUT_FILENO, &ready, 1) != 1) {
    return 1;
  }
  ::close(STDOUT_FILENO);
  Stay();
}
