// Whether the process that an open finds under a listed id is the one the snapshot listed: ids are
// handed out again soon after a process ends, so the id alone does not tell. The rule is decided
// over what the open read of the process, apart from the reading.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

namespace ruvex::process_services {

// A moment of the system clock, counted as FILETIME counts it: in 100 ns since 1601, UTC.
using SystemTime = ULONGLONG;

inline SystemTime ToSystemTime(const FILETIME& time) {
  return (SystemTime{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// Now, by the system clock as finely as the system keeps it. A snapshot notes it just before it
// is taken, and an open just after it reads a creation time.
SystemTime SystemTimeNow();

// What an open read of the process under a listed id; a part in an optional is nothing when it
// could not be read.
struct FoundProcess {
  std::optional<SystemTime> creationTime;
  SystemTime readAt = 0;                             // the clock, read just after the creation time
  std::optional<std::u16string_view> imageFileName;  // the file name of its image, no folder
};

// Whether `found` may be the process that a snapshot noted at `snapshotTime` listed as
// `entryName`: it runs an image of the file name `entryName`, ignoring letter case, and it was
// created no later than `snapshotTime`, or stamped later than `found.readAt`, which only a clock
// set back since the creation gives. What could not be read is not held against it: then the
// entry's id is taken at its word, as an open with the terminate right alone takes it.
bool IsListedProcess(const FoundProcess& found, std::u16string_view entryName,
                     SystemTime snapshotTime);

}  // namespace ruvex::process_services
