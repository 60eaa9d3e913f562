/*
 * Plays the scripted processes through the process services' interface and logs what is done to
 * them. All of it works on one shared state: Play resets it, the snapshot and process objects add
 * to its log, and Calls and Faults read it. A test calls Play before it makes a snapshot, and
 * Faults once its snapshots and processes are destroyed, since those still alive count as left
 * open.
 */
#include "fake_process_services.h"

#include <algorithm>
#include <set>
#include <string>

namespace ruvex::process_services {
namespace {

struct State {
  fake::Script script;
  std::vector<std::string> calls;
  std::vector<std::string> faults;
  // A multiset, so that a process opened twice and closed once still shows as left open.
  std::multiset<std::string> open;  // what each open snapshot or process is called in the log
};

State& state() {
  static State instance;
  return instance;
}

// The id must be one of the script's, as the result of the search is dereferenced directly.
const fake::FakeProcess& Scripted(ProcessId id) {
  const auto& processes = state().script.processes;
  return *std::find_if(processes.begin(), processes.end(),
                       [id](const auto& process) { return process.id == id; });
}

void Close(const std::string& what) {
  state().calls.push_back("close " + what);
  // Erasing by iterator removes one entry; erasing by value would drop every open one of that
  // name.
  state().open.erase(state().open.find(what));
}

}  // namespace

struct OwnedProcess::Native {
  ProcessId id;
};

void OwnedProcess::NativeDeleter::operator()(Native* native) const noexcept {
  Close(std::to_string(native->id));
  delete native;
}

void OwnedProcess::EndAtOnce() {
  const bool ends = Scripted(native_->id).ends;
  state().calls.push_back("end " + std::to_string(native_->id) + (ends ? "" : " failed"));
}

struct ProcessSnapshot::Native {
  // Read from the script when the snapshot is made, so Play has to come first.
  bool valid = state().script.snapshotAvailable;
  std::size_t next = 0;  // the index of the entry that Next gives
  bool begun = false;
};

void ProcessSnapshot::NativeDeleter::operator()(Native* native) const noexcept {
  // An invalid snapshot was never entered as open, so its end is neither logged nor taken off.
  if (native->valid) {
    Close("snapshot");
  }
  delete native;
}

ProcessSnapshot::ProcessSnapshot(std::u16string_view /*lowerTarget*/) : native_(new Native) {
  state().calls.push_back(native_->valid ? "snapshot" : "snapshot invalid");
  if (native_->valid) {
    state().open.insert("snapshot");
  }
}

std::optional<ProcessEntry> ProcessSnapshot::First() {
  native_->begun = true;
  native_->next = 0;
  return Next();
}

std::optional<ProcessEntry> ProcessSnapshot::Next() {
  const auto& processes = state().script.processes;
  // Misuse is recorded and the walk goes on, so the test fails through Faults and not by a crash
  // here.
  if (!native_->begun) {
    state().faults.push_back("walked without First");
  }
  if (!native_->valid || native_->next >= processes.size()) {
    return std::nullopt;
  }
  // This leaves next one past the entry given: after the first entry it is 1, and Open compares
  // with processes[0].
  const fake::FakeProcess& process = processes[native_->next++];
  return ProcessEntry{process.id, process.name};
}

std::optional<OwnedProcess> ProcessSnapshot::Open(const ProcessEntry& entry) {
  const std::string id = std::to_string(entry.id);
  const auto& processes = state().script.processes;
  // At 0 no entry has been given yet, and the check also keeps next - 1 from wrapping around.
  if (native_->next == 0 || processes[native_->next - 1].id != entry.id) {
    state().faults.push_back("opened " + id + ", which the walk is not at");
  }
  if (!Scripted(entry.id).opens) {
    state().calls.push_back("open " + id + " refused");
    return std::nullopt;
  }
  state().calls.push_back("open " + id);
  state().open.insert(id);
  return OwnedProcess{std::unique_ptr<OwnedProcess::Native, OwnedProcess::NativeDeleter>{
      new OwnedProcess::Native{entry.id}}};
}

void LowerCase(std::u16string& text) {
  // Only A to Z change; a letter such as U+00C4 stays as it is.
  std::transform(text.begin(), text.end(), text.begin(), [](char16_t unit) {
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
  // A copy, so that asking twice does not list the open ones twice.
  std::vector<std::string> faults = process_services::state().faults;
  for (const auto& what : process_services::state().open) {
    faults.push_back("left open: " + what);
  }
  return faults;
}

}  // namespace ruvex::fake
