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
    // The snapshot first: it is the moment of the press, and nothing is asked of the system
    // before it.
    ProcessSnapshot snapshot{targetName};
    const ProcessId ownId = CurrentProcessId();
    // Lower-casing keeps a name's length: only a name of the target's length can match, and
    // its copy never needs more room than this.
    std::u16string lowerName;
    lowerName.reserve(targetName.size());
    for (auto entry = snapshot.First(); entry; entry = snapshot.Next()) {
      if (entry->name.size() != targetName.size()) {
        continue;
      }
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
