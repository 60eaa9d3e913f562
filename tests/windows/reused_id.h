// A new process on the id that another process of its program has just left, as a press may
// meet it between its snapshot and its open; made to happen under Wine, which hands out the ids
// of processes and threads from one pool, a freed one again only in the order they were freed,
// and only while 256 or more are free.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "child_process.h"

namespace ruvex {

// Each pass hands out some hundreds of ids, a call to the server each: on a loaded machine that
// takes many seconds.
inline constexpr std::chrono::minutes kPlacingDeadline{2};

// Ends `listed`, a process of `program`, then starts `program` on the id it leaves: that new
// process, or nothing if another process took the id first, or it could not be placed there
// within kPlacingDeadline.
std::optional<testing_support::ChildProcess> StartOnTheIdOf(testing_support::ChildProcess listed,
                                                            const std::filesystem::path& program);

}  // namespace ruvex
