#pragma once

#include <string>

namespace ruvex {

// Ends at once every running process whose executable's file name equals `targetName`, ignoring
// letter case: with exit code 0 where the platform gives one, else as the platform ends a
// process at once. Reports nothing: a process that may not be ended is skipped. If this
// program's own process matches, it is ended last, after every other match.
void KillProcessesByName(std::u16string targetName);

}  // namespace ruvex
