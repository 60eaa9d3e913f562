/*
 * Turns the line of /proc/PID/stat into StatFields and judges from them whether the process can be
 * ended. ParseStat cuts out the name, then steps through the fields after it in order up to the
 * start time, and gives either everything it keeps or nothing. The name stays a view into the
 * caller's line, whose buffer must outlive the fields.
 */
#include "process_stat.h"

#include <algorithm>
#include <charconv>

namespace ruvex::linux_proc {
namespace {

constexpr std::uint64_t kKernelThreadFlag = 0x00200000;  // PF_KTHREAD

// The stat fields that follow the name, by their numbers in proc(5).
constexpr int kStateField = 3;
constexpr int kFlagsField = 9;
constexpr int kThreadsField = 20;
constexpr int kStartTimeField = 22;

bool ParseNumber(std::string_view token, std::uint64_t& number) {
  const auto [stop, error] = std::from_chars(token.data(), token.data() + token.size(), number);
  return error == std::errc{} && stop == token.data() + token.size();
}

}  // namespace

std::optional<StatFields> ParseStat(std::string_view line) {
  const auto open = line.find('(');
  // The name may itself hold parentheses and spaces, so it runs to the last one: "7 (a) b) S"
  // names "a) b".
  const auto close = line.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  StatFields fields{line.substr(open + 1, close - open - 1), '\0', 0, 0, 0};
  std::string_view rest = line.substr(close + 1);
  for (int field = kStateField; field <= kStartTimeField; ++field) {
    // A line that ends before the start time is refused here, so no field is left at its initial
    // 0.
    if (!rest.starts_with(' ') || rest.size() < 2) {
      return std::nullopt;
    }
    rest.remove_prefix(1);
    const auto end = std::min(rest.find(' '), rest.size());
    const std::string_view token = rest.substr(0, end);
    rest.remove_prefix(end);
    if (field == kStateField) {
      if (token.size() != 1) {
        return std::nullopt;
      }
      fields.state = token.front();
    } else if ((field == kFlagsField && !ParseNumber(token, fields.flags)) ||
               (field == kThreadsField && !ParseNumber(token, fields.threads)) ||
               (field == kStartTimeField && !ParseNumber(token, fields.startTime))) {
      return std::nullopt;
    }
  }
  return fields;
}

bool IsEndableProgram(const StatFields& fields) {
  const bool dead = fields.state == 'Z' || fields.state == 'X' || fields.state == 'x';
  const bool zombie = dead && fields.threads <= 1;
  return !zombie && (fields.flags & kKernelThreadFlag) == 0;
}

}  // namespace ruvex::linux_proc
