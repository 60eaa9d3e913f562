/*
 * Checks how a line of /proc/PID/stat is split and judged, and how a path is cut to its last
 * component. The table drives one parameterised test: ParseStat must succeed just where a case has
 * a name, and a parsed result then goes on to IsEndableProgram.
 */
#include "program_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ruvex::linux_proc {
namespace {

struct StatCase {
  std::string line;
  std::optional<std::string> name;  // nothing: the line does not parse
  bool endable;
};

void PrintTo(const StatCase& c, std::ostream* out) { *out << testing::PrintToString(c.line); }

class ParseStatTest : public testing::TestWithParam<StatCase> {};

TEST_P(ParseStatTest, FindsTheNameBetweenTheFirstAndLastParenthesis) {
  const StatCase& c = GetParam();
  const auto fields = ParseStat(c.line);
  // Fatal on mismatch, because the block below dereferences c.name on the strength of fields
  // alone.
  ASSERT_EQ(fields.has_value(), c.name.has_value());
  if (fields) {
    EXPECT_EQ(fields->name, *c.name);
    EXPECT_EQ(IsEndableProgram(*fields), c.endable);
  }
}

// A name may itself hold parentheses and spaces, so "(a) (b) c)" gives "a) (b) c", and "()" gives
// an empty name that still parses. The flags, ninth field, are the last one needed: a line may end
// there, but one that stops earlier or has "nine" in that place gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseStatTest,
    testing::Values(StatCase{"42 (sleeper) S 1 42 42 0 -1 4194560 110 0 0 0", "sleeper", true},
                    StatCase{"42 (a) (b) c) R 1 42 42 0 -1 4194304 1", "a) (b) c", true},
                    StatCase{"42 () S 1 42 42 0 -1 0", "", true},
                    StatCase{"42 (x y) Z 1 42 42 0 -1 4194316", "x y", false},
                    StatCase{"2 (kthreadd) S 0 0 0 0 -1 2129984 0", "kthreadd", false},
                    StatCase{"42 (sleeper) S 1 42", std::nullopt, false},
                    StatCase{"42 (sleeper) S 1 42 42 0 -1 nine", std::nullopt, false},
                    StatCase{"42 sleeper S 1 42 42 0 -1 0", std::nullopt, false},
                    StatCase{"42 )sleeper( S 1 42 42 0 -1 0", std::nullopt, false},
                    StatCase{"", std::nullopt, false}));

TEST(LastPathComponentTest, KeepsWhatFollowsTheLastSlash) {
  EXPECT_EQ(LastPathComponent("/usr/bin/sleeper"), "sleeper");
  EXPECT_EQ(LastPathComponent("sleeper"), "sleeper");
  EXPECT_EQ(LastPathComponent("dir/"), "");
}

}  // namespace
}  // namespace ruvex::linux_proc
