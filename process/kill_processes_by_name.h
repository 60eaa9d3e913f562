#pragma once

#include <string>

namespace ruvex {

// Ends at once, with exit code 0, every running process whose executable file name equals
// `targetName` ignoring letter case. Reports nothing: a process that may not be ended is skipped.
// If this program's own process matches, it is ended last, after every other match.
void KillProcessesByName(std::u16string targetName);

}  // namespace ruvex
