// The Win32 process services' own pieces, which their tests also reach: the name of a tool-help
// entry, and opening a process by id when it is still the process listed under that name.
#pragma once

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <optional>
#include <string_view>

#include "listed_process.h"
#include "process_services.h"

namespace ruvex::process_services {

// The code units of szExeFile before its first NUL, or all of them when it holds none.
std::u16string_view EntryName(const PROCESSENTRY32W& entry);

// Process `id`, opened to be terminated, when it is the process that a snapshot noted at
// `snapshotTime` listed as `name` (IsListedProcess): nothing when it cannot be opened, runs
// another image, or was created after `snapshotTime`, its id handed out again since.
// Without the right to ask, it is opened with the terminate right alone: neither its image nor
// its creation time is checked.
std::optional<OwnedProcess> OpenToTerminate(ProcessId id, std::u16string_view name,
                                            SystemTime snapshotTime);

}  // namespace ruvex::process_services
