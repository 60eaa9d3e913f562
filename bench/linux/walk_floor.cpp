// The least that any kill-by-name must do: list /proc and read each process's stat once, the
// record that holds its name. It ends nothing.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

int main() {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing{::opendir("/proc"), &::closedir};
  if (!listing) {
    return 1;
  }
  const int proc = ::dirfd(listing.get());
  char path[sizeof(dirent::d_name) + sizeof "/stat"];
  char stat[1024];
  while (const dirent* item = ::readdir(listing.get())) {
    if (item->d_name[0] < '1' || item->d_name[0] > '9') {
      continue;  // not a process
    }
    std::snprintf(path, sizeof path, "%s/stat", item->d_name);
    const int fd = ::openat(proc, path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      static_cast<void>(::read(fd, stat, sizeof stat));
      ::close(fd);
    }
  }
  return 0;
}
