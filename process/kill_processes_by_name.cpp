#include "kill_processes_by_name.h"

#include <optional>

#include "process_services.h"
#include "unique_handle.h"

namespace ruvex {
namespace {

using namespace process_services;

void LowerCase(std::u16string& text) { LowerCaseInPlace(text.data(), text.size()); }

void Terminate(const ProcessEntry& entry) {
  const ProcessHandle process{OpenProcessToTerminate(entry)};
  if (process) {
    TerminateProcessWithExitCode(process.get(), 0);
  }
}

// Walks one snapshot and ends every match but this program's own process, whose entry it
// returns if that matched too. The snapshot is closed on return.
std::optional<ProcessEntry> TerminateOthersNamed(const std::u16string& lowerTarget) {
  const ProcessId ownId = CurrentProcessId();
  std::optional<ProcessEntry> ownMatch;
  std::u16string lowerName;
  lowerName.reserve(kMaxExeFileUnits);

  const SnapshotHandle snapshot{TakeProcessSnapshot()};
  ProcessEntry entry{};
  entry.dwSize = sizeof entry;
  for (bool more = FirstProcessEntry(snapshot.get(), entry); more;
       more = NextProcessEntry(snapshot.get(), entry)) {
    lowerName.assign(ExeFileName(entry));
    LowerCase(lowerName);
    if (lowerName != lowerTarget) {
      continue;
    }
    if (entry.th32ProcessID == ownId) {
      ownMatch = entry;
    } else {
      Terminate(entry);
    }
  }
  return ownMatch;
}

}  // namespace

void KillProcessesByName(std::u16string targetName) {
  if (targetName.empty()) {
    return;  // an empty name names no program
  }
  LowerCase(targetName);
  if (const auto ownMatch = TerminateOthersNamed(targetName)) {
    Terminate(*ownMatch);
  }
}

}  // namespace ruvex
