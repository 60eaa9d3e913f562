#include "kernel_names.h"

#include <fcntl.h>
#include <liburing.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "proc_file.h"

namespace ruvex::linux_proc {
namespace {

// Three requests for each process: open its comm file into a slot of the ring's own file table,
// read it from there, and close the slot, each only after the one before it succeeded.
enum Step : std::uint64_t { kOpen, kRead, kClose, kSteps };

}  // namespace

void ListedProcess::SetFolder(std::string_view folder) {
  commPath = ProcPath{folder, "comm"};
  folderLength = folder.size();
  commLength = -1;
}

std::optional<std::string_view> ListedProcess::KernelName() const {
  const std::string_view text{comm.data(),
                              commLength > 0 ? static_cast<std::size_t>(commLength) : 0};
  if (!text.ends_with('\n')) {
    return std::nullopt;
  }
  return text.substr(0, text.size() - 1);
}

// A ring with a file table of kBatch slots, and the buffers its reads land in. Should it fail
// while reads are under way, it is left as it is, never freed, since those reads may still
// land in its buffers.
struct KernelNameReader::Ring {
  io_uring ring{};
  bool ready = false;
  std::array<std::array<char, sizeof ListedProcess::comm>, kBatch> buffers{};

  Ring() {
    ready = io_uring_queue_init(kBatch * kSteps, &ring, 0) == 0;
    if (ready && io_uring_register_files_sparse(&ring, kBatch) != 0) {
      io_uring_queue_exit(&ring);
      ready = false;
    }
  }
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;
  ~Ring() {
    if (ready) {
      io_uring_queue_exit(&ring);
    }
  }

  // False when the ring failed: then what it read is not to be trusted, nor the ring used again.
  bool Read(int procFd, std::span<ListedProcess> batch) {
    for (std::size_t slot = 0; slot < batch.size(); ++slot) {
      const auto index = static_cast<unsigned>(slot);
      io_uring_sqe* open = io_uring_get_sqe(&ring);
      io_uring_prep_openat_direct(open, procFd, batch[slot].commPath.c_str(), O_RDONLY, 0, index);
      open->flags |= IOSQE_IO_LINK;
      io_uring_sqe_set_data64(open, slot * kSteps + kOpen);
      io_uring_sqe* read = io_uring_get_sqe(&ring);
      io_uring_prep_read(read, static_cast<int>(index), buffers[slot].data(),
                         static_cast<unsigned>(buffers[slot].size()), 0);
      read->flags |= IOSQE_FIXED_FILE | IOSQE_IO_LINK;
      io_uring_sqe_set_data64(read, slot * kSteps + kRead);
      io_uring_sqe* close = io_uring_get_sqe(&ring);
      io_uring_prep_close_direct(close, index);
      io_uring_sqe_set_data64(close, slot * kSteps + kClose);
    }
    const auto expected = static_cast<int>(batch.size() * kSteps);
    if (io_uring_submit(&ring) != expected) {
      return false;
    }
    for (int seen = 0; seen < expected; ++seen) {
      io_uring_cqe* completion = nullptr;
      int error = 0;
      while ((error = io_uring_wait_cqe(&ring, &completion)) == -EINTR) {
      }
      if (error != 0) {
        return false;
      }
      const std::uint64_t data = io_uring_cqe_get_data64(completion);
      if (data % kSteps == kRead) {
        ListedProcess& process = batch[data / kSteps];
        process.commLength = completion->res;
        if (completion->res > 0) {
          std::copy_n(buffers[data / kSteps].begin(), completion->res, process.comm.begin());
        }
      }
      io_uring_cqe_seen(&ring, completion);
    }
    return true;
  }
};

KernelNameReader::KernelNameReader(int procFd, Way way) : procFd_(procFd) {
  if (way == Way::kFastest) {
    ring_ = std::make_unique<Ring>();
    if (!ring_->ready) {
      ring_.reset();
    }
  }
}

KernelNameReader::~KernelNameReader() = default;

void KernelNameReader::Read(std::span<ListedProcess> batch) {
  if (ring_ && !ring_->Read(procFd_, batch)) {
    static_cast<void>(ring_.release());  // see Ring
  }
  if (ring_) {
    return;
  }
  for (ListedProcess& process : batch) {
    UniqueFd file = OpenFile(procFd_, process.commPath);
    const auto text = ReadOnce(file, process.comm);
    process.commLength = text ? static_cast<long>(text->size()) : -1;
    closing_.Add(std::move(file));
  }
}

}  // namespace ruvex::linux_proc
