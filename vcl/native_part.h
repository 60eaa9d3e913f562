// The native half of an object of the component library: a struct `Native` that the backend
// defines and the object owns, through a NativePart, which the backend frees.
#pragma once

#include <memory>

namespace vcl {

template <typename Native>
struct NativeDeleter {
  void operator()(Native* native) const noexcept;  // each backend defines it for its Natives
};

template <typename Native>
using NativePart = std::unique_ptr<Native, NativeDeleter<Native>>;

}  // namespace vcl
