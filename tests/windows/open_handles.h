// How many handles this process has open, as the system's handle list counts them: Wine's
// GetProcessHandleCount answers 0 whatever is open.
#pragma once

#include <cstddef>

namespace ruvex {

// The number of this process's open handles, read from the list of every handle in the system.
// Throws std::runtime_error when the system does not give that list.
std::size_t OpenHandleCount();

}  // namespace ruvex
