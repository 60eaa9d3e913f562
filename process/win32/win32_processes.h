// The Win32 process services' own pieces, which their tests also reach: the name of a tool-help
// entry, and opening a process by id when it still runs the image of that name.
#pragma once

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <optional>
#include <string_view>

#include "process_services.h"

namespace ruvex::process_services {

// The code units of szExeFile before its first NUL, or all of them when it holds none.
std::u16string_view EntryName(const PROCESSENTRY32W& entry);

// Process `id`, opened to be terminated, when the file name of its image is `name` ignoring
// letter case. Without the right to ask for the image, it is opened with the terminate right
// alone and not checked. Nothing when it cannot be opened or runs another image: its id was
// given to another program since `name` was seen.
std::optional<OwnedProcess> OpenToTerminate(ProcessId id, std::u16string_view name);

}  // namespace ruvex::process_services
