#include "kill_processes_by_name.h"

#include <optional>

#include "process_services.h"

namespace ruvex {

using namespace process_services;

void KillProcessesByName(std::u16string targetName) {
  if (targetName.empty()) {
    return;  // an empty name names no program
  }
  LowerCase(targetName);

  // This program's own process, if it matches, is held open and ended last, after the snapshot
  // is closed, so that every other match has been ended first.
  std::optional<OwnedProcess> ownProcess;
  {
    const ProcessId ownId = CurrentProcessId();
    std::u16string lowerName;
    ProcessSnapshot snapshot{targetName};
    for (auto entry = snapshot.First(); entry; entry = snapshot.Next()) {
      lowerName.assign(entry->name);
      LowerCase(lowerName);
      if (lowerName != targetName) {
        continue;
      }
      auto process = snapshot.Open(*entry);
      if (!process) {
        continue;  // it may not be ended, or it is gone
      }
      if (entry->id == ownId) {
        ownProcess = std::move(process);
      } else {
        process->EndAtOnce();
      }
    }
  }
  if (ownProcess) {
    ownProcess->EndAtOnce();
  }
}

}  // namespace ruvex
