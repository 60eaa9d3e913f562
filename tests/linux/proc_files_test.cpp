/*
 * Checks how text from /proc becomes fields and how those fields are judged. Made-up stat lines go
 * through ParseStat and then IsEndableProgram, so one table shows both what a line says and
 * whether its process may be ended. Paths and error numbers have small tables of their own. The
 * last test reads this process's real status twice, through a plain stream and through
 * ReadWholeFile, and holds the parsed ids against the first reading and getpid.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "ending_rules.h"
#include "proc_file.h"
#include "process_stat.h"
#include "program_name.h"

namespace ruvex::linux_proc {
namespace {

// A stat line as the kernel writes it, up to its 24th field.
std::string Line(const std::string& name, const std::string& state, const std::string& flags,
                 const std::string& startTime, const std::string& threads = "1") {
  // Nothing is checked here, so a case can spoil a single field with "SS", "nine" or "-5". The
  // thread count is the 20th field and the start time the 22nd.
  return "42 (" + name + ") " + state + " 1 42 42 0 -1 " + flags + " 110 0 0 0 3 1 0 0 20 0 " +
         threads + " 0 " + startTime + " 2347008 1\n";
}

struct StatCase {
  std::string line;
  std::optional<StatFields> fields;  // nothing: the line does not parse
  // Compared only for a line that parses; the rows that do not parse hold false.
  bool endable;
};

void PrintTo(const StatCase& c, std::ostream* out) { *out << testing::PrintToString(c.line); }

class ParseStatTest : public testing::TestWithParam<StatCase> {};

// A program may put parentheses and spaces in its name, but no field after the name has a
// parenthesis, so the last one closes it: "(a) (b) c)" gives "a) (b) c".
TEST_P(ParseStatTest, FindsTheNameBetweenTheFirstAndLastParenthesis) {
  const StatCase& c = GetParam();
  const auto fields = ParseStat(c.line);
  // Ends the test when only one side has fields, so that c.fields can be read below.
  ASSERT_EQ(fields.has_value(), c.fields.has_value());
  if (fields) {
    EXPECT_EQ(fields->name, c.fields->name);
    EXPECT_EQ(fields->state, c.fields->state);
    EXPECT_EQ(fields->flags, c.fields->flags);
    EXPECT_EQ(fields->threads, c.fields->threads);
    EXPECT_EQ(fields->startTime, c.fields->startTime);
    EXPECT_EQ(IsEndableProgram(*fields), c.endable);
  }
}

// An ended main thread makes a process unendable only when it was the last: state Z with one
// thread gives false, with two gives true. The line without a newline stops after its 21st field,
// just before the start time, so it does not parse, while an empty name does.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseStatTest,
    testing::Values(
        StatCase{Line("sleeper", "S", "4194560", "7781"),
                 StatFields{"sleeper", 'S', 4194560, 1, 7781}, true},
        StatCase{Line("a) (b) c", "R", "4194304", "1"), StatFields{"a) (b) c", 'R', 4194304, 1, 1},
                 true},
        StatCase{Line("", "S", "0", "0"), StatFields{"", 'S', 0, 1, 0}, true},
        StatCase{Line("x y", "Z", "4194316", "99"), StatFields{"x y", 'Z', 4194316, 1, 99}, false},
        // A main thread that ended while another thread runs on.
        StatCase{Line("x y", "Z", "4194316", "99", "2"), StatFields{"x y", 'Z', 4194316, 2, 99},
                 true},
        StatCase{"2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 20 0 0\n",
                 StatFields{"kthreadd", 'S', 2129984, 1, 20}, false},
        StatCase{"42 (sleeper) S 1 42 42 0 -1 0 110 0 0 0 3 1 0 0 20 0 1 0", std::nullopt, false},
        StatCase{Line("sleeper", "S", "nine", "7781"), std::nullopt, false},
        StatCase{Line("sleeper", "S", "0", "-5"), std::nullopt, false},
        StatCase{Line("sleeper", "SS", "0", "5"), std::nullopt, false},
        StatCase{"42 sleeper S 1 42 42 0 -1 0", std::nullopt, false},
        StatCase{"42 )sleeper( S 1 42 42 0 -1 0", std::nullopt, false},
        StatCase{"", std::nullopt, false}));

// A letter and a colon, or two backslashes, begin a Windows path, and there both separators split.
// Elsewhere a backslash is an ordinary byte of a Linux file name, so "1:\\not-a-drive" stays
// whole.
TEST(LastPathComponentTest, SplitsAtABackslashOnlyInAWindowsPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/sleeper", "sleeper"},
      {"sleeper", "sleeper"},
      {"dir/", ""},
      {"C:\\apps\\tool.exe", "tool.exe"},
      {"z:/apps\\tool.exe", "tool.exe"},
      {"\\\\server\\share\\tool.exe", "tool.exe"},
      {"/home/me/back\\slash.sh", "back\\slash.sh"},
      {"odd\\name.sh", "odd\\name.sh"},
      {"1:\\not-a-drive", "1:\\not-a-drive"},
  };
  for (const auto& [path, last] : cases) {
    EXPECT_EQ(LastPathComponent(path), last) << path;
  }
}

// A shortage or an interruption passes, and is worth another try; any other error says that
// the process is gone, or not to be read.
TEST(PatienceTest, TriesAgainAfterAShortageOrAnInterruptionAlone) {
  const std::pair<int, bool> cases[] = {
      {EINTR, true},   {EAGAIN, true}, {ENOMEM, true},  {ENOBUFS, true},
      {EMFILE, true},  {ENFILE, true}, {ENOENT, false}, {ESRCH, false},
      {EACCES, false}, {EPERM, false}, {EINVAL, false},
  };
  for (const auto& [error, again] : cases) {
    // A new one for each error, so that no row depends on the tries of the rows before it.
    Patience patience;
    EXPECT_EQ(patience.TryAgainAfter(error), again) << ::strerrorname_np(error);
  }
}

// The test runner, when run as root, gives this process 700 supplementary groups, which push
// its status past a page: NSpid comes after them.
TEST(ReadWholeFileTest, ReadsAStatusLongerThanAPageToItsEnd) {
  std::ifstream file("/proc/self/status");
  const std::string status{std::istreambuf_iterator<char>(file), {}};
  // With the variable set, the runner has promised many groups, so a short status is a failure and
  // not a reason to skip.
  if (status.size() <= 4096) {
    ASSERT_EQ(std::getenv("RUVEX_TEST_MANY_GROUPS"), nullptr) << "many groups, a short status";
    GTEST_SKIP() << "a status that fits a page: run the tests as root for many groups";
  }
  const auto nsPid = status.find("\nNSpid:\t");
  ASSERT_NE(nsPid, std::string::npos);
  // Were the line within the first page, finding it would not show that the reading went on.
  ASSERT_GT(nsPid, 4096U);
  // The 8 characters of "\nNSpid:\t", which leaves the start of the line's value.
  const auto start = nsPid + 8;

  // A room of a page, which the status outgrows: the rest is read on.
  Patience patience;
  std::array<char, 4096> room;
  std::string overflow;
  const auto text =
      ReadWholeFile(AT_FDCWD, ProcPath{"/proc/self/status"}, room, overflow, patience);
  ASSERT_TRUE(text);
  const SelfStatus self = ParseSelfStatus(*text);
  EXPECT_EQ(self.nsPid, status.substr(start, status.find('\n', start) - start));
  EXPECT_EQ(self.id, static_cast<ProcessId>(::getpid()));
  EXPECT_TRUE(ListsOwnIds(self, static_cast<ProcessId>(::getpid())));
}

}  // namespace
}  // namespace ruvex::linux_proc
