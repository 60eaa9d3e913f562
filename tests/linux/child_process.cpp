/*
 * Starts child programs with posix_spawn and answers questions about them, partly through the wait
 * calls and partly by reading /proc. A ChildProcess returns from its constructor once the new
 * program's name and arguments show in /proc, or the child has ended after taking that name. From
 * then on reaped_ decides what may be done with pid_: the id is signalled or waited on just while
 * the child is unreaped. The free functions take any pid and read its name, state or start time.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "wait_until.h"

extern char** environ;

namespace ruvex::testing_support {
namespace {

// What a start waits for comes within a few milliseconds.
constexpr Polling kOften{.every = std::chrono::milliseconds(2)};

}  // namespace

// The arguments become argv as they stand, so the first must be the program's own name; the path
// is not added.
ChildProcess::ChildProcess(const std::string& path, std::vector<std::string> arguments,
                           bool withInput) {
  std::vector<char*> argv;
  for (auto& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipe[2] = {-1, -1};
  if (withInput) {
    // A child that has gone fails the write to it, and the test, rather than ending the run.
    ::signal(SIGPIPE, SIG_IGN);
    // Close-on-exec keeps both ends out of the new program except the copy made on its standard
    // input. If the child held the write end too, it would never see end of file.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
      throw std::runtime_error("no pipe");
    }
    posix_spawn_file_actions_adddup2(&actions, pipe[0], STDIN_FILENO);
  }
  const int error = ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (withInput) {
    ::close(pipe[0]);
    input_ = pipe[1];
  }
  if (error != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + path);
  }
  // The kernel names the process after its new program before the program's arguments are
  // in place: a script's name could not be completed from them yet. A test may end it before.
  const auto hasArguments = [this] {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/cmdline");
    return file.peek() != std::ifstream::traits_type::eof() || !IsRunning();
  };
  if (!WaitForKernelName(pid_, std::filesystem::path(path).filename()) ||
      !WaitUntil(hasArguments, kOften)) {
    throw std::runtime_error("the child never ran " + path);
  }
}

ChildProcess::~ChildProcess() {
  if (input_ >= 0) {
    ::close(input_);
  }
  // Until it is reaped, the id is still this child's: signalling it cannot hit anyone else.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void ChildProcess::WriteLine(const std::string& line) const {
  const std::string text = line + "\n";
  if (::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot write to the child");
  }
}

// Polls until the deadline. Once the child is reaped, reaped_ short-circuits waitpid, so status_
// stays as it was and the freed id is not asked about again. A false result leaves the child
// unreaped, and a later call can still succeed.
bool ChildProcess::Reaped() {
  WaitUntil(
      [this] {
        reaped_ = reaped_ || ::waitpid(pid_, &status_, WNOHANG) == pid_;
        return reaped_;
      },
      kOften);
  return reaped_;
}

bool ChildProcess::WasKilled() {
  return Reaped() && WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
}

bool ChildProcess::ExitedWith(int code) {
  return Reaped() && WIFEXITED(status_) && WEXITSTATUS(status_) == code;
}

bool ChildProcess::IsRunning() {
  siginfo_t info{};
  // WNOWAIT leaves a zombie to be reaped later; a zero pid means nothing has happened yet.
  return !reaped_ &&
         ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

std::string KernelName(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

bool WaitForKernelName(pid_t pid, const std::string& fileName) {
  // The kernel keeps 15 bytes of a name: "sleeper-program-1" shows as "sleeper-program".
  const std::string expected = fileName.substr(0, 15);
  return WaitUntil([&] { return KernelName(pid) == expected; }, kOften);
}

unsigned long long StartTime(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(file, line);
  // The name in parentheses may itself hold spaces and parentheses, so the fields are counted from
  // the last one. Two characters on is field 3, the state.
  const auto close = line.rfind(')');
  std::istringstream fields(close == std::string::npos ? "" : line.substr(close + 2));
  std::string field;
  // Skips fields 3 to 21, leaving field 22, the start time, to be read next. For a process that is
  // gone, the result is 0.
  for (int number = 3; number < 22 && fields >> field; ++number) {
  }
  unsigned long long start = 0;
  fields >> start;
  return start;
}

bool WaitForState(pid_t pid, char state) {
  return WaitUntil(
      [&] {
        std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(file, line);
        const auto close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == state;
      },
      kOften);
}

// The count includes the descriptor the iteration itself opens, so compare it with another call's
// result.
int OpenDescriptorCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

std::string Output(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (auto& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  std::string output;
  char buffer[4096];
  // Reads to end of file before waiting, since a child blocked on a full pipe would never exit.
  for (ssize_t got; error == 0 && (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe[0]);
  int status = 0;
  // After a failed start pid is still -1, and waitpid would take that as any child; testing error
  // first prevents it.
  if (error != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error(arguments.front() + " failed");
  }
  return output;
}

}  // namespace ruvex::testing_support
