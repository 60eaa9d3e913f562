// What the process benchmarks share on Linux and Windows: their counts, the turns the tools
// take, milliseconds, and how they start what they run.
#pragma once

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"

namespace ruvex::bench {

using Clock = std::chrono::steady_clock;

// For what a benchmark starts: the null device as its standard streams, so that nothing it
// prints gets into the CSV; no wait for it to show, which a measured run would pay for; made as
// the figures have always been measured (ChildOptions::forked). On `cpu` alone, if one is given.
inline testing_support::ChildOptions Quiet(std::optional<std::size_t> cpu = std::nullopt) {
  using testing_support::Stream;
  return {.input = Stream::kNull,
          .output = Stream::kNull,
          .errors = Stream::kNull,
          .awaitShown = false,
          .cpu = cpu,
          .forked = true};
}

inline long ParseCount(std::string_view text) {
  long count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc{} || end != text.data() + text.size() || count <= 0) {
    throw std::invalid_argument("not a count: " + std::string{text});
  }
  return count;
}

// "1000,3000" to {1000, 3000}.
inline std::vector<long> ParseCounts(std::string_view text) {
  std::vector<long> counts;
  for (std::size_t comma; (comma = text.find(',')) != std::string_view::npos;) {
    counts.push_back(ParseCount(text.substr(0, comma)));
    text.remove_prefix(comma + 1);
  }
  counts.push_back(ParseCount(text));
  return counts;
}

// The tools in the order they take in repetition `turn`: each goes first as often as the others,
// so that a drift in the machine's speed falls on all of them alike.
template <typename Tool>
std::vector<Tool> InTurn(std::vector<Tool> tools, std::size_t turn) {
  std::rotate(tools.begin(), tools.begin() + static_cast<long>(turn % tools.size()), tools.end());
  return tools;
}

inline double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace ruvex::bench
