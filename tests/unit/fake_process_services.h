// A scripted stand-in for the process services: it plays a snapshot of made-up processes and
// records every call that opens, ends or closes something, plus any misuse it sees.
#pragma once

#include <string>
#include <vector>

#include "process_services.h"

namespace ruvex::fake {

struct FakeProcess {
  process_services::ProcessId id;
  std::u16string name;
  bool opens = true;
  bool ends = true;
};

struct Script {
  std::vector<FakeProcess> processes;
  process_services::ProcessId ownId = 1;
  bool snapshotAvailable = true;
};

void Play(Script script);

// "snapshot", "snapshot invalid", "open 7", "open 7 refused", "end 7", "end 7 failed",
// "close 7", "close snapshot", in the order they happened.
const std::vector<std::string>& Calls();

// Misuse: a walk not begun with First, an open of an entry the walk is not at, anything left
// open.
std::vector<std::string> Faults();

}  // namespace ruvex::fake
