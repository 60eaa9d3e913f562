// A scripted stand-in for the process services: it plays a snapshot of made-up processes and
// records every call that opens, ends or closes something, plus any misuse it sees.
#pragma once

#include <string>
#include <vector>

#include "process_services.h"

namespace ruvex::fake {

struct FakeProcess {
  process_services::ProcessId id;
  std::u16string name;  // 260 units or more fill szExeFile with no NUL
  bool opens = true;
  bool terminates = true;
};

struct Script {
  std::vector<FakeProcess> processes;
  process_services::ProcessId ownId = 1;
  bool snapshotAvailable = true;
};

void Play(Script script);

// "snapshot", "snapshot invalid", "open 7", "open 7 refused", "terminate 7 exit 0",
// "terminate 7 exit 0 failed", "close 7", "close snapshot", in the order they happened.
const std::vector<std::string>& Calls();

// Misuse: a wrong dwSize, a second entry record, a handle closed twice or never, a walk of a
// closed snapshot.
std::vector<std::string> Faults();

}  // namespace ruvex::fake
