// What the kill command needs of the system, in its own terms: a snapshot of the processes walked
// entry by entry, an entry's process opened for ending and ended at once, and the platform's
// lower-case mapping. Each backend keeps its state in the Native structs; the build links one
// backend, or the tests' fake.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ruvex::process_services {

using ProcessId = std::uint32_t;

// One process as the snapshot lists it. The name is valid until the walk moves on.
struct ProcessEntry {
  ProcessId id;
  std::u16string_view name;  // its executable's file name, without the folder
};

// A process opened for ending, closed when this goes.
class OwnedProcess {
 public:
  struct Native;  // each backend defines it, and how it is closed
  struct NativeDeleter {
    void operator()(Native* native) const noexcept;
  };
  explicit OwnedProcess(std::unique_ptr<Native, NativeDeleter> native) noexcept
      : native_(std::move(native)) {}

  // Ends the process and all its threads at once: with exit code 0 where the platform gives
  // one, else as the platform ends a process at once. A failure is not reported.
  void EndAtOnce();

 private:
  std::unique_ptr<Native, NativeDeleter> native_;
};

// A snapshot of every process running when it was taken, closed when this goes.
class ProcessSnapshot {
 public:
  struct Native;  // each backend defines it, and how it is closed
  struct NativeDeleter {
    void operator()(Native* native) const noexcept;
  };
  // Takes it for a walk that looks for `lowerTarget`, already lower-cased. An entry whose name
  // cannot match it may come with the name cut short, ending in a unit that no typed name holds:
  // reading the rest would be work for nothing.
  explicit ProcessSnapshot(std::u16string_view lowerTarget);

  // The first (next) entry; nothing after the last one, or when no snapshot could be taken.
  std::optional<ProcessEntry> First();
  std::optional<ProcessEntry> Next();

  // Opens the process of `entry`, the one the walk is at, for ending: nothing when it may not be
  // opened, or when it is no longer the process that the entry describes, or when it started
  // after the snapshot was taken. "After" on Linux: a start in a later clock tick, or in the
  // snapshot's tick an id handed out since; on Windows: a creation time later than the one
  // noted just before the snapshot. Where a backend keeps less:
  // - Linux, in a /proc of another PID namespace: every start in the snapshot's tick is "after";
  // - Windows, where the right to ask is refused: opened with the terminate right alone, neither
  //   its image nor its creation time is checked.
  std::optional<OwnedProcess> Open(const ProcessEntry& entry);

 private:
  std::unique_ptr<Native, NativeDeleter> native_;
};

// Lower-cases each character in place by the platform's simple case mapping.
void LowerCase(std::u16string& text);

// This program's own process, by the id that the snapshot lists it under; on Linux 0, which
// names no listed process, where /proc belongs to another PID namespace.
ProcessId CurrentProcessId();

}  // namespace ruvex::process_services
