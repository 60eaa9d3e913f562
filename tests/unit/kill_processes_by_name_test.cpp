// The kill command's walk as only a scripted platform can show it: the order of calls, refused
// and failing processes, a missing snapshot and the program's own process.
#include "kill_processes_by_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fake_process_services.h"

namespace ruvex {
namespace {

using Calls = std::vector<std::string>;

// One scripted run: the processes and refusals the fake platform plays, the name to kill, and the
// full log of calls that must result.
struct Case {
  const char* what;
  fake::Script script;
  std::u16string target;
  Calls calls;
};

// A process is given as its id and name, then whether it can be opened and whether ending it
// works. After the list come the program's own id and whether the snapshot succeeds. With own id
// 20, process 20 is opened at its place in the walk but ended after "close snapshot"; ended any
// earlier, it would stop the program before 21 and 23 were reached. An empty target expects no
// calls, not even a snapshot.
const Case kCases[] = {
    {"every match ends, in snapshot order, whatever its letter case",
     {{{10, u"a.exe"}, {11, u"b.exe"}, {12, u"A.EXE"}, {13, u"a.Exe"}}},
     u"a.exe",
     {"snapshot", "open 10", "end 10", "close 10", "open 12", "end 12", "close 12", "open 13",
      "end 13", "close 13", "close snapshot"}},
    {"the target is typed in any letter case",
     {{{10, u"notepad.exe"}}},
     u"NotePad.EXE",
     {"snapshot", "open 10", "end 10", "close 10", "close snapshot"}},
    {"names are compared whole: no trimming, no folder, no extension",
     {{{10, u"a"},
       {11, u"a.ex"},
       {12, u"a.exe "},
       {13, u" a.exe"},
       {14, u"dir\\a.exe"},
       {15, u"a.exe"},
       {16, u"a.exe.exe"}}},
     u"a.exe",
     {"snapshot", "open 15", "end 15", "close 15", "close snapshot"}},
    {"a match that cannot be opened is skipped and later matches still end",
     {{{10, u"a.exe", false}, {11, u"a.exe"}}},
     u"a.exe",
     {"snapshot", "open 10 refused", "open 11", "end 11", "close 11", "close snapshot"}},
    {"a failed end still closes the process and the walk goes on",
     {{{10, u"a.exe", true, false}, {11, u"a.exe"}}},
     u"a.exe",
     {"snapshot", "open 10", "end 10 failed", "close 10", "open 11", "end 11", "close 11",
      "close snapshot"}},
    {"without a snapshot nothing ends and nothing is closed",
     {{{10, u"a.exe"}}, 1, false},
     u"a.exe",
     {"snapshot invalid"}},
    {"the program's own process ends last, after the snapshot is closed",
     {{{20, u"ruvex.exe"}, {21, u"RUVEX.EXE"}, {22, u"other.exe"}, {23, u"ruvex.exe"}}, 20},
     u"Ruvex.exe",
     {"snapshot", "open 20", "open 21", "end 21", "close 21", "open 23", "end 23", "close 23",
      "close snapshot", "end 20", "close 20"}},
    {"the program's own process that cannot be opened is left, and the others end",
     {{{20, u"ruvex.exe", false}, {21, u"ruvex.exe"}}, 20},
     u"ruvex.exe",
     {"snapshot", "open 20 refused", "open 21", "end 21", "close 21", "close snapshot"}},
    {"the program's own process is left alone when it does not match",
     {{{20, u"ruvex.exe"}, {21, u"a.exe"}}, 20},
     u"a.exe",
     {"snapshot", "open 21", "end 21", "close 21", "close snapshot"}},
    {"an empty target matches nothing, not even an empty name",
     {{{10, u""}, {11, u"a.exe"}}},
     u"",
     {}},
    {"a snapshot with no processes ends nothing", {}, u"a.exe", {"snapshot", "close snapshot"}},
};

// Labels a failed row with its description instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class KillProcessesByNameTest : public testing::TestWithParam<Case> {};

TEST_P(KillProcessesByNameTest, CallsThePlatformAsExpected) {
  const Case& c = GetParam();
  // The script must be in place before the walk starts, since the walk's platform calls are
  // answered from it.
  fake::Play(c.script);
  KillProcessesByName(c.target);
  // The whole log is compared in order, so an extra, missing or misplaced call fails the row, a
  // forgotten close included.
  EXPECT_EQ(fake::Calls(), c.calls) << c.what;
  // Faults are kept apart from the calls, and a single one fails the row even when the log
  // matches.
  EXPECT_EQ(fake::Faults(), Calls{}) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Walk, KillProcessesByNameTest, testing::ValuesIn(kCases));

}  // namespace
}  // namespace ruvex
