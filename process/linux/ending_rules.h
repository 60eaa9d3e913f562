// The rules that decide whether a process that a walk of /proc listed is one to end, as plain
// functions over what was read: the reading is done elsewhere, so that each rule can be held to
// a table of cases.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ruvex::linux_proc {

using ProcessId = std::uint32_t;

// Whether a file system (statfs's f_type) is procfs: any other mounted on /proc is made up, and
// the ids in it name nothing.
bool IsProcFileSystem(std::int64_t fileSystemType);

// What the self/status of a /proc says of this process: its id there, and its NSpid line, one id
// for each namespace from /proc's own down to this process's (kernels since 4.1 write it). A
// /proc of another PID namespace has no "self": nothing is known. Only whole lines count: one
// that a read cut short, without its newline, is not there.
struct SelfStatus {
  std::optional<ProcessId> id;
  std::optional<std::string_view> nsPid;  // without its name
};
SelfStatus ParseSelfStatus(std::string_view status);

// Whether a /proc lists the ids of this process's own PID namespace, which kill() and
// ns_last_pid speak of: one id in NSpid, or without NSpid, an id that is `ownId` (getpid()).
bool ListsOwnIds(const SelfStatus& self, ProcessId ownId);

// Whether `id` was handed out after the id `first` up to the id `second`, counting around the
// wrap from pid_max back to the low ids: `first` < id ≤ `second`, or after a wrap, id > `first`
// or id ≤ `second`.
bool HandedOutBetween(ProcessId id, ProcessId first, ProcessId second);

// When the snapshot was taken: the clock in ticks since boot, as /proc/PID/stat counts them, and
// the id handed out last (ns_last_pid), if it could be read.
struct SnapshotMoment {
  std::uint64_t tick = 0;
  std::optional<ProcessId> lastId;
};

// What was read of a listed process when it was opened: its start from its stat, the clock read
// just after, and the id handed out last, read again after its stat when its start fell in the
// snapshot's tick.
struct StartReading {
  ProcessId id = 0;
  std::uint64_t startTick = 0;
  std::uint64_t clockTick = 0;
  std::optional<ProcessId> lastIdNow;
};

// Whether the process started before the snapshot, to be ended by this press:
// - a start later than the clock after it was read is an old process in a time namespace whose
//   boot-time offset is negative: the kernel adds it to each start in unsigned arithmetic, so a
//   process older than the offset shows a start some 1.8 × 10^12 ticks ahead. It started before;
// - else a start in an earlier tick did, and one in a later tick did not;
// - in the snapshot's own tick, its id tells, where /proc lists this namespace's ids: one handed
//   out between the two readings of the last id did not start before. Without both readings, or
//   with ids of another namespace, it is left for the next press.
bool StartedBefore(const SnapshotMoment& moment, const StartReading& reading, bool listsOwnIds);

}  // namespace ruvex::linux_proc
