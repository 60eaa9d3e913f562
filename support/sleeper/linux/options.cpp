// The sleeper's options on Linux:
//   --processes=COUNT  it stays as COUNT processes: itself and COUNT - 1 forked children, each of
//                      which dies with it. Once all are there it writes a line break to its
//                      standard output and closes it, so that whoever waits knows when to go on.
// and, each after a line on its standard input, so that whoever started it sees it start first:
//   --comm=NAME        it takes NAME as its kernel name, as Wine does for the programs it runs
//   --main-thread-ends its main thread ends and another thread stays, so /proc shows state Z
//   --fork-until-refused=FILE
//                      it forks copies of itself until the system refuses one (at most 200,
//                      should no limit be set), then writes their ids to FILE
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "sleeper.h"

namespace {

[[noreturn]] void Refused() { std::exit(1); }

void AwaitLine() {
  for (char byte = 0; ::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n';) {
  }
}

void StayAsProcesses(std::string_view countText) {
  long count = 1;
  std::from_chars(countText.data(), countText.data() + countText.size(), count);
  const pid_t self = ::getpid();
  for (long i = 1; i < count; ++i) {
    const pid_t child = ::fork();
    if (child < 0) Refused();  // the children made so far die with this process
    if (child == 0) {
      ::close(STDOUT_FILENO);
      if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != self) ::_exit(1);
      Stay();
    }
  }
  const char ready = '\n';
  if (::write(STDOUT_FILENO, &ready, 1) != 1) Refused();
  ::close(STDOUT_FILENO);
}

void ForkUntilRefused(const std::string& file) {
  const std::string part = file + ".part";
  std::FILE* const ids = std::fopen(part.c_str(), "w");
  if (ids == nullptr) Refused();
  for (int copies = 0; copies < 200; ++copies) {
    const pid_t copy = ::fork();
    if (copy == 0) Stay();
    if (copy < 0) break;
    std::fprintf(ids, "%d\n", copy);
  }
  if (std::fclose(ids) != 0 || std::rename(part.c_str(), file.c_str()) != 0) Refused();
}

}  // namespace

bool FollowPlatformOption(std::string_view option) {
  const std::string_view value = option.substr(option.find('=') + 1);
  if (option.starts_with("--processes=")) {
    StayAsProcesses(value);
  } else if (option.starts_with("--comm=")) {
    AwaitLine();
    ::prctl(PR_SET_NAME, std::string{value}.c_str());
  } else if (option == "--main-thread-ends") {
    AwaitLine();
    std::thread{Stay}.detach();
    ::pthread_exit(nullptr);
  } else if (option.starts_with("--fork-until-refused=")) {
    AwaitLine();
    ForkUntilRefused(std::string{value});
  } else {
    return false;
  }
  return true;
}
