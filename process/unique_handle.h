// Owns one operating-system handle and closes it exactly once. The value that means "no handle"
// is part of the type, because the platform uses two: null for process handles and
// INVALID_HANDLE_VALUE for snapshots.
#pragma once

#include "process_services.h"

namespace ruvex::process_services {

template <Handle kNone>
class UniqueHandle {
 public:
  explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() {
    if (handle_ != kNone) {
      CloseOsHandle(handle_);
    }
  }

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != kNone; }

 private:
  Handle handle_;
};

using SnapshotHandle = UniqueHandle<kInvalidHandleValue>;
using ProcessHandle = UniqueHandle<kNullHandle>;

}  // namespace ruvex::process_services
