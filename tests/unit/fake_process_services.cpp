#include "fake_process_services.h"

#include <algorithm>
#include <map>
#include <string>

namespace ruvex::process_services {
namespace {

constexpr Handle kSnapshot = 0x5000;
constexpr Handle kFirstProcessHandle = 0x6000;

struct State {
  fake::Script script;
  std::vector<std::string> calls;
  std::vector<std::string> faults;
  std::map<Handle, std::string> open;  // handle -> what it names in the log
  std::size_t next = 0;
  const ProcessEntry* record = nullptr;
  Handle nextProcessHandle = kFirstProcessHandle;
};

State& state() {
  static State instance;
  return instance;
}

std::string Id(ProcessId id) { return std::to_string(id); }

bool Fill(Handle snapshot, ProcessEntry& entry) {
  State& s = state();
  if (snapshot == kInvalidHandleValue) {
    return false;
  }
  if (!s.open.contains(snapshot)) {
    s.faults.push_back("walked a snapshot that is not open");
  }
  if (s.record != nullptr && s.record != &entry) {
    s.faults.push_back("walked with a second entry record");
  }
  s.record = &entry;
  if (entry.dwSize != sizeof(ProcessEntry)) {
    s.faults.push_back("dwSize is " + std::to_string(entry.dwSize));
    return false;
  }
  if (s.next >= s.script.processes.size()) {
    return false;
  }
  const fake::FakeProcess& process = s.script.processes[s.next++];
  entry.th32ProcessID = process.id;
  // Leftovers past the NUL must not count as part of the name.
  std::fill(std::begin(entry.szExeFile), std::end(entry.szExeFile), u'#');
  const std::size_t units = process.name.copy(entry.szExeFile, kMaxExeFileUnits);
  if (units < kMaxExeFileUnits) {
    entry.szExeFile[units] = u'\0';
  }
  return true;
}

}  // namespace

Handle TakeProcessSnapshot() {
  State& s = state();
  if (!s.script.snapshotAvailable) {
    s.calls.push_back("snapshot invalid");
    return kInvalidHandleValue;
  }
  s.calls.push_back("snapshot");
  s.open.emplace(kSnapshot, "snapshot");
  return kSnapshot;
}

bool FirstProcessEntry(Handle snapshot, ProcessEntry& entry) {
  state().next = 0;
  return Fill(snapshot, entry);
}

bool NextProcessEntry(Handle snapshot, ProcessEntry& entry) { return Fill(snapshot, entry); }

Handle OpenProcessToTerminate(const ProcessEntry& entry) {
  State& s = state();
  const auto process = std::find_if(s.script.processes.begin(), s.script.processes.end(),
                                    [&](const auto& p) { return p.id == entry.th32ProcessID; });
  if (process == s.script.processes.end() || !process->opens) {
    s.calls.push_back("open " + Id(entry.th32ProcessID) + " refused");
    return kNullHandle;
  }
  s.calls.push_back("open " + Id(entry.th32ProcessID));
  const Handle handle = s.nextProcessHandle++;
  s.open.emplace(handle, Id(entry.th32ProcessID));
  return handle;
}

bool TerminateProcessWithExitCode(Handle process, std::uint32_t exitCode) {
  State& s = state();
  const auto named = s.open.find(process);
  if (named == s.open.end() || process == kSnapshot) {
    s.faults.push_back("terminated a handle that is not an open process");
    return false;
  }
  const auto script = std::find_if(s.script.processes.begin(), s.script.processes.end(),
                                   [&](const auto& p) { return Id(p.id) == named->second; });
  const bool ends = script->terminates;
  s.calls.push_back("terminate " + named->second + " exit " + std::to_string(exitCode) +
                    (ends ? "" : " failed"));
  return ends;
}

void CloseOsHandle(Handle handle) {
  State& s = state();
  const auto named = s.open.find(handle);
  if (named == s.open.end()) {
    s.faults.push_back("closed a handle that is not open: " + std::to_string(handle));
    return;
  }
  s.calls.push_back("close " + named->second);
  s.open.erase(named);
}

void LowerCaseInPlace(char16_t* units, std::size_t count) {
  std::transform(units, units + count, units, [](char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
  });
}

ProcessId CurrentProcessId() { return state().script.ownId; }

}  // namespace ruvex::process_services

namespace ruvex::fake {

void Play(Script script) {
  process_services::state() = {};
  process_services::state().script = std::move(script);
}

const std::vector<std::string>& Calls() { return process_services::state().calls; }

std::vector<std::string> Faults() {
  std::vector<std::string> faults = process_services::state().faults;
  for (const auto& [handle, name] : process_services::state().open) {
    faults.push_back("left open: " + name);
  }
  return faults;
}

}  // namespace ruvex::fake
