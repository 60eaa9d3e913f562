// A new process on the id that another process of its program has just left, as a press may
// meet it between its snapshot and its open; made to happen under Wine, which hands out the ids
// of processes and threads from one pool, a freed one again only in the order they were freed,
// and only while 256 or more are free.
#pragma once

#include <filesystem>
#include <optional>

#include "child_process.h"

namespace ruvex {

// Ends `listed`, a process of `program`, then starts `program` on the id it leaves: that new
// process, or nothing if it could not be placed there within kWaitDeadline.
std::optional<testing_support::ChildProcess> StartOnTheIdOf(testing_support::ChildProcess listed,
                                                            const std::filesystem::path& program);

}  // namespace ruvex
