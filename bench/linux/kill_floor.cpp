// The least that any kill by name must do: list /proc, read each process's comm once, and
// kill() each whose comm is the name by the id it is listed under, with nothing pinned and
// nothing checked again. It walks as the kill command's walk does, so that the two compare
// fairly: /proc listed through one descriptor with getdents64, each comm read with openat, read
// and close. comm holds at most 15 bytes of a name, so only a NAME of 15 bytes or fewer can be
// matched, as a whole. It is compared byte for byte: the benchmark's victims bear an ASCII name
// in one case, for which ignoring case would find no more.
//   ruvex_bench_kill_floor NAME
// It says "ready" and waits for a line on its standard input before the walk, as the kill
// command's driver does when told to, so that neither is timed for its start-up.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "unique_fd.h"

namespace {

using ruvex::linux_proc::UniqueFd;

constexpr std::size_t kCommBytes = 15;  // TASK_COMM_LEN less its NUL
constexpr std::size_t kMaxPidDigits = 10;

// The process id that a folder of /proc is named by, or 0.
pid_t ListedId(std::string_view folder) {
  pid_t id = 0;
  const char* end = folder.data() + folder.size();
  if (folder.size() > kMaxPidDigits || std::from_chars(folder.data(), end, id).ptr != end) {
    return 0;
  }
  return id;
}

// The comm of the process in `folder`, read into `buffer`; empty once it is gone.
std::string_view ReadComm(int procFd, std::string_view folder, std::span<char> buffer) {
  std::array<char, kMaxPidDigits + sizeof "/comm"> path;
  std::memcpy(path.data(), folder.data(), folder.size());
  std::memcpy(path.data() + folder.size(), "/comm", sizeof "/comm");
  const UniqueFd file{::openat(procFd, path.data(), O_RDONLY | O_CLOEXEC)};
  const ssize_t got = file ? ::read(file.get(), buffer.data(), buffer.size()) : -1;
  return got > 0 ? std::string_view{buffer.data(), static_cast<std::size_t>(got)}
                 : std::string_view{};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view name = argc == 2 ? argv[1] : "";
  if (name.empty() || name.size() > kCommBytes) {
    std::fputs("usage: ruvex_bench_kill_floor NAME (of 1 to 15 bytes)\n", stderr);
    return 2;
  }
  // comm as a match reads it: the name and a line break.
  std::array<char, kCommBytes + 1> wanted{};
  std::memcpy(wanted.data(), name.data(), name.size());
  wanted[name.size()] = '\n';
  const std::string_view wantedComm{wanted.data(), name.size() + 1};

  std::puts("ready");
  std::fflush(stdout);
  std::array<char, 8> go;
  if (::read(STDIN_FILENO, go.data(), go.size()) <= 0) {
    return 1;
  }

  const UniqueFd proc{::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (!proc) {
    return 1;
  }
  alignas(dirent64) std::array<char, 16 * 1024> listing;
  std::array<char, 80> comm;  // a process's name fits 15 bytes, a kernel thread's 63
  ssize_t listed = 0;
  while ((listed = ::getdents64(proc.get(), listing.data(), listing.size())) > 0) {
    for (ssize_t at = 0; at < listed;) {
      const auto* item = reinterpret_cast<const dirent64*>(listing.data() + at);
      at += item->d_reclen;
      const std::string_view folder{item->d_name};
      const pid_t id = ListedId(folder);
      if (id > 0 && ReadComm(proc.get(), folder, comm) == wantedComm) {
        ::kill(id, SIGKILL);
      }
    }
  }
  return 0;
}
