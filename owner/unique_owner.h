// The one owner of a handle, for every kind the program holds: a file descriptor, a Win32 kernel
// handle, a GDI object, a reference to a GObject. The kind is part of the type: the handle's
// type, the value that stands for no handle, and the function that gives a handle back, which
// the owner calls exactly once for each handle it owned.
#pragma once

#include <utility>

namespace ruvex {

template <typename Handle, Handle kNone, auto Close>
class UniqueOwner {
 public:
  UniqueOwner() noexcept = default;
  explicit UniqueOwner(Handle handle) noexcept : handle_(handle) {}
  UniqueOwner(UniqueOwner&& other) noexcept : handle_(other.release()) {}
  // Gives back what this owned, and owns what `other` did; moved onto itself, it keeps its own.
  UniqueOwner& operator=(UniqueOwner&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueOwner(const UniqueOwner&) = delete;
  UniqueOwner& operator=(const UniqueOwner&) = delete;
  ~UniqueOwner() { reset(); }

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != kNone; }

  // The handle, which the caller now owns; this owns none.
  [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, kNone); }
  // Gives back what this owned, then owns `handle`.
  void reset(Handle handle = kNone) noexcept {
    const Handle given = std::exchange(handle_, handle);
    if (given != kNone) Close(given);
  }

 private:
  Handle handle_ = kNone;
};

}  // namespace ruvex
