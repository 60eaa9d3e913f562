#include "ending_rules.h"

#include <linux/magic.h>

#include <charconv>

namespace ruvex::linux_proc {

bool IsProcFileSystem(std::int64_t fileSystemType) { return fileSystemType == PROC_SUPER_MAGIC; }

namespace {

// The value of the line `name` of a status, if it has one. A line without its newline was cut
// short by the read, and says nothing: an id cut from NSpid still looks like an id.
std::optional<std::string_view> StatusLine(std::string_view status, std::string_view name) {
  for (std::size_t start = 0; start < status.size();) {
    const auto end = status.find('\n', start);
    if (end == std::string_view::npos) {
      break;
    }
    const auto line = status.substr(start, end - start);
    if (line.starts_with(name) && line.substr(name.size()).starts_with(":\t")) {
      return line.substr(name.size() + 2);
    }
    start = end + 1;
  }
  return std::nullopt;
}

bool IsNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

SelfStatus ParseSelfStatus(std::string_view status) {
  SelfStatus self{std::nullopt, StatusLine(status, "NSpid")};
  ProcessId id = 0;
  if (const auto pid = StatusLine(status, "Pid");
      pid && IsNumber(*pid) &&
      std::from_chars(pid->data(), pid->data() + pid->size(), id).ec == std::errc{} && id != 0) {
    self.id = id;
  }
  return self;
}

bool ListsOwnIds(const SelfStatus& self, ProcessId ownId) {
  if (!self.id) {
    return false;
  }
  if (!self.nsPid) {
    return *self.id == ownId;  // a kernel older than 4.1
  }
  return IsNumber(*self.nsPid);
}

bool HandedOutBetween(ProcessId id, ProcessId first, ProcessId second) {
  if (first <= second) {
    return first < id && id <= second;
  }
  return id > first || id <= second;
}

bool StartedBefore(const SnapshotMoment& moment, const StartReading& reading, bool listsOwnIds) {
  if (reading.startTick > reading.clockTick) {
    return true;
  }
  if (reading.startTick != moment.tick) {
    return reading.startTick < moment.tick;
  }
  return listsOwnIds && moment.lastId && reading.lastIdNow &&
         !HandedOutBetween(reading.id, *moment.lastId, *reading.lastIdNow);
}

}  // namespace ruvex::linux_proc
