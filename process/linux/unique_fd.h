// Owns one file descriptor; -1 is none.
#pragma once

#include <unistd.h>

#include "unique_owner.h"

namespace ruvex::linux_proc {

using UniqueFd = UniqueOwner<int, -1, &::close>;

}  // namespace ruvex::linux_proc
