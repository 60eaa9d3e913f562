// The least that a kill by name must do: list /proc and read one file of each process once,
// its stat or its comm, which both hold its name. It ends nothing. With none, it only starts.
//   ruvex_bench_walk_floor stat|comm|none
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "none") == 0) {
    return 0;
  }
  if (argc != 2 || (std::strcmp(argv[1], "stat") != 0 && std::strcmp(argv[1], "comm") != 0)) {
    std::fputs("usage: ruvex_bench_walk_floor stat|comm|none\n", stderr);
    return 2;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> listing{::opendir("/proc"), &::closedir};
  if (!listing) {
    return 1;
  }
  const int proc = ::dirfd(listing.get());
  char path[sizeof(dirent::d_name) + sizeof "/stat"];
  char text[1024];
  while (const dirent* item = ::readdir(listing.get())) {
    if (item->d_name[0] < '1' || item->d_name[0] > '9') {
      continue;  // not a process
    }
    std::snprintf(path, sizeof path, "%s/%s", item->d_name, argv[1]);
    const int fd = ::openat(proc, path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      static_cast<void>(::read(fd, text, sizeof text));
      ::close(fd);
    }
  }
  return 0;
}
