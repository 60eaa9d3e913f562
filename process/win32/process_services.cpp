// The process services over kernel32's tool-help and process functions and user32's case
// mapping, wide-character variants throughout.
#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <cstddef>
#include <limits>

#include "process_services.h"

namespace ruvex::process_services {
namespace {

static_assert(sizeof(ProcessEntry) == sizeof(PROCESSENTRY32W));
static_assert(sizeof(ProcessEntry) == (sizeof(void*) == 4 ? 556 : 568));
static_assert(offsetof(ProcessEntry, dwSize) == offsetof(PROCESSENTRY32W, dwSize));
static_assert(offsetof(ProcessEntry, th32ProcessID) == offsetof(PROCESSENTRY32W, th32ProcessID));
static_assert(offsetof(ProcessEntry, szExeFile) == offsetof(PROCESSENTRY32W, szExeFile));
static_assert(sizeof(Handle) == sizeof(HANDLE));
static_assert(sizeof(char16_t) == sizeof(wchar_t));

HANDLE Native(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
Handle Portable(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

// The entry's bytes are those of a PROCESSENTRY32W (asserted above); kernel32 fills them.
PROCESSENTRY32W* Native(ProcessEntry& entry) { return reinterpret_cast<PROCESSENTRY32W*>(&entry); }

}  // namespace

Handle TakeProcessSnapshot() { return Portable(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)); }

bool FirstProcessEntry(Handle snapshot, ProcessEntry& entry) {
  return Process32FirstW(Native(snapshot), Native(entry)) != FALSE;
}

bool NextProcessEntry(Handle snapshot, ProcessEntry& entry) {
  return Process32NextW(Native(snapshot), Native(entry)) != FALSE;
}

Handle OpenProcessToTerminate(const ProcessEntry& entry) {
  return Portable(OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
}

bool TerminateProcessWithExitCode(Handle process, std::uint32_t exitCode) {
  return TerminateProcess(Native(process), exitCode) != FALSE;
}

void CloseOsHandle(Handle handle) { CloseHandle(Native(handle)); }

void LowerCaseInPlace(char16_t* units, std::size_t count) {
  constexpr std::size_t kMaxChunk = std::numeric_limits<DWORD>::max();
  while (count > 0) {
    const std::size_t chunk = count < kMaxChunk ? count : kMaxChunk;
    CharLowerBuffW(reinterpret_cast<wchar_t*>(units), static_cast<DWORD>(chunk));
    units += chunk;
    count -= chunk;
  }
}

ProcessId CurrentProcessId() { return GetCurrentProcessId(); }

}  // namespace ruvex::process_services
