#include "closing_batch.h"

#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ruvex::linux_proc {
namespace {

// Few enough to stay far below any descriptor limit, many enough to save nearly every close.
constexpr int kMostHeld = 64;

}  // namespace

void ClosingBatch::Add(UniqueFd fd) {
  if (!fd) {
    return;
  }
  const int number = fd.get();
  if (first_ >= 0 && number == last_ + 1 && number - first_ < kMostHeld) {
    last_ = fd.release();
    return;
  }
  CloseAll();
  first_ = last_ = fd.release();
}

void ClosingBatch::CloseAll() {
  if (first_ < 0) {
    return;
  }
  if (::syscall(SYS_close_range, first_, last_, 0) != 0) {
    for (int number = first_; number <= last_; ++number) {
      ::close(number);  // a kernel older than close_range
    }
  }
  first_ = last_ = -1;
}

}  // namespace ruvex::linux_proc
