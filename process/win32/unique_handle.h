// Owns one Win32 kernel handle, closed when this goes; null is none.
#pragma once

#include <windows.h>

#include "unique_owner.h"

namespace ruvex::win32 {

using UniqueHandle = UniqueOwner<HANDLE, nullptr, &CloseHandle>;

// CreateFile and the snapshot functions say "no handle" with INVALID_HANDLE_VALUE, not null:
// what they return is owned through this, which makes either one none.
inline UniqueHandle OwnedUnlessInvalid(HANDLE handle) noexcept {
  return UniqueHandle{handle == INVALID_HANDLE_VALUE ? nullptr : handle};
}

}  // namespace ruvex::win32
