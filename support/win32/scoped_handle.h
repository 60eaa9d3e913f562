// A Win32 handle, closed when it goes out of scope.
#pragma once

#include <windows.h>

#include <memory>

namespace ruvex::testing_support {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using ScopedHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace ruvex::testing_support
