// The operating-system services that ending processes by name relies on: a process snapshot and
// its walk, opening, terminating and closing a process, and the platform's lower-case mapping.
// The build links exactly one implementation: the Win32 one, the Linux one, or a test fake.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace ruvex::process_services {

using ProcessId = std::uint32_t;

// An operating-system handle, opaque to portable code; it has the width of a pointer.
using Handle = std::intptr_t;
inline constexpr Handle kNullHandle = 0;
inline constexpr Handle kInvalidHandleValue = -1;

inline constexpr std::size_t kMaxExeFileUnits = 260;

// Laid out exactly like the Win32 record PROCESSENTRY32W, so that the Win32 implementation can
// hand it to the tool-help functions as it is.
struct ProcessEntry {
  std::uint32_t dwSize;
  std::uint32_t cntUsage;
  std::uint32_t th32ProcessID;
  std::uintptr_t th32DefaultHeapID;
  std::uint32_t th32ModuleID;
  std::uint32_t cntThreads;
  std::uint32_t th32ParentProcessID;
  std::int32_t pcPriClassBase;
  std::uint32_t dwFlags;
  char16_t szExeFile[kMaxExeFileUnits];  // NUL-ended when shorter than the array
};

// The entry's executable name: the units before the first NUL, or all of them when there is none.
inline std::u16string_view ExeFileName(const ProcessEntry& entry) {
  const auto* const end = std::find(std::begin(entry.szExeFile), std::end(entry.szExeFile), u'\0');
  return {std::begin(entry.szExeFile), static_cast<std::size_t>(end - std::begin(entry.szExeFile))};
}

// A snapshot of all processes, or kInvalidHandleValue when none can be taken.
Handle TakeProcessSnapshot();

// Fill `entry` with the snapshot's first (next) process. False when there is none left, when the
// snapshot is invalid, or when entry.dwSize is not sizeof(ProcessEntry).
bool FirstProcessEntry(Handle snapshot, ProcessEntry& entry);
bool NextProcessEntry(Handle snapshot, ProcessEntry& entry);

// A handle with the terminate right alone on the process that `entry` describes, or kNullHandle
// when it may not be opened or is no longer the process the entry describes.
Handle OpenProcessToTerminate(const ProcessEntry& entry);

// Ends the process at once; false when it could not be ended.
bool TerminateProcessWithExitCode(Handle process, std::uint32_t exitCode);

void CloseOsHandle(Handle handle);

// Lower-cases each UTF-16 code unit in place by the platform's simple case mapping.
void LowerCaseInPlace(char16_t* units, std::size_t count);

ProcessId CurrentProcessId();

}  // namespace ruvex::process_services
