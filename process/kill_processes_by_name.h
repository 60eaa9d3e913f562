#pragma once

#include <string>

namespace ruvex {

// Ends at once every running process whose executable's file name equals `targetName`, ignoring
// letter case: with exit code 0 where the platform gives one, else as the platform ends a
// process at once. Reports nothing: a process that may not be ended is skipped. If this
// program's own process matches, it is ended last, after every other match. Both backends keep:
// - the whole name is compared, never its start, and a name longer than 260 units or whose
//   rest is unknown matches nothing;
// - a process started after the call began is left for the next call (see process_services.h
//   for what each backend can check of that);
// - kernel threads and zombies are never ended;
// - the call blocks its caller for the whole walk, one process after the other.
void KillProcessesByName(std::u16string targetName);

}  // namespace ruvex
