/*
 * Construction throws if either prctl fails; reaping blocks until no child, adopted ones included,
 * remains.
 */
#include "subreaper.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>

namespace ruvex::testing_support {

Subreaper::Subreaper() {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    throw std::system_error(errno, std::generic_category(), "prctl");
  }
}

void Subreaper::ReapOrphans() {
  // ECHILD, no children left, ends the loop; EINTR only restarts the wait.
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
}

}  // namespace ruvex::testing_support
