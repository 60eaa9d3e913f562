// The rules that decide whether a listed process is ended, case by case: when it started
// against the snapshot's moment, and whether the /proc it was listed in is to be trusted.
#include "ending_rules.h"

#include <gtest/gtest.h>
#include <linux/magic.h>

#include <optional>
#include <ostream>
#include <string_view>

namespace ruvex::linux_proc {
namespace {

constexpr std::uint64_t kTick = 1000;  // the snapshot's

struct StartCase {
  const char* what;
  StartReading reading;
  std::optional<ProcessId> lastId;  // at the snapshot
  bool listsOwnIds;
  bool before;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.what; }

// A start outside the snapshot's tick, and the clock just after its stat was read.
StartReading At(std::uint64_t startTick, std::uint64_t clockTick) {
  return {7, startTick, clockTick, std::nullopt};
}

// A start in the snapshot's tick, with the last id read again after its stat.
StartReading InTick(ProcessId id, std::optional<ProcessId> lastIdNow) {
  return {id, kTick, kTick, lastIdNow};
}

constexpr std::uint64_t kWrappedStart = 1'844'674'407'370;  // 2^64 ns less a little, in ticks

const StartCase kStarts[] = {
    {"an earlier tick", At(kTick - 1, kTick + 3), 500, true, true},
    {"an earlier tick, in a /proc of another namespace", At(10, kTick), std::nullopt, false, true},
    {"a later tick", At(kTick + 1, kTick + 1), 500, true, false},
    {"a later tick, the clock read later still", At(kTick + 5, kTick + 9), 500, true, false},
    {"in the tick, an id before the last one", InTick(450, 520), 500, true, true},
    {"in the tick, the last id itself", InTick(500, 520), 500, true, true},
    {"in the tick, an id handed out since", InTick(501, 520), 500, true, false},
    {"in the tick, the id handed out last of all", InTick(520, 520), 500, true, false},
    {"in the tick, an id above both, from before a wrap", InTick(700, 520), 500, true, true},
    {"in the tick, nothing handed out since", InTick(450, 500), 500, true, true},
    // pid_max 2000: after 1999, ids start again at the first free one above 300.
    {"in the tick, wrapped to the first free id", InTick(1104, 1104), 1900, true, false},
    {"in the tick, handed out before the wrap", InTick(1950, 1104), 1900, true, false},
    {"in the tick, a low id handed out after the wrap", InTick(301, 1104), 1900, true, false},
    {"in the tick, an old id the wrap passed by", InTick(1500, 1104), 1900, true, true},
    {"in the tick, without the last id at the snapshot", InTick(450, 520), std::nullopt, true,
     false},
    {"in the tick, without the last id read again", InTick(450, std::nullopt), 500, true, false},
    {"in the tick, in a /proc of another namespace", InTick(450, 520), 500, false, false},
    // A time namespace whose boot-time offset is negative: an older process's start wrapped.
    {"a start beyond the clock", At(kWrappedStart, 400), 500, true, true},
    {"a start beyond the clock, in a /proc of another namespace", At(kWrappedStart, 400),
     std::nullopt, false, true},
    {"a start just beyond the clock", At(kTick + 1, kTick), 500, true, true},
};

class StartedBeforeTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartedBeforeTest, TellsAProcessStartedBeforeTheSnapshotFromALaterOne) {
  const StartCase& c = GetParam();
  EXPECT_EQ(StartedBefore({kTick, c.lastId}, c.reading, c.listsOwnIds), c.before) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, StartedBeforeTest, testing::ValuesIn(kStarts));

TEST(HandedOutBetweenTest, CountsAroundTheWrap) {
  struct Row {
    ProcessId id, first, second;
    bool between;
  };
  const Row rows[] = {
      {5, 5, 5, false},        {6, 5, 9, true},          {9, 5, 9, true},
      {5, 5, 9, false},        {10, 5, 9, false},        {4, 5, 9, false},
      {1995, 1990, 310, true}, {305, 1990, 310, true},   {310, 1990, 310, true},
      {311, 1990, 310, false}, {1000, 1990, 310, false}, {1990, 1990, 310, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(HandedOutBetween(row.id, row.first, row.second), row.between)
        << row.id << " in (" << row.first << ", " << row.second << "]";
  }
}

TEST(ListsOwnIdsTest, TrustsTheIdsOfAProcOfThisNamespaceOnly) {
  struct Row {
    const char* what;
    std::string_view status;  // what self/status holds; empty where it cannot be read
    std::optional<ProcessId> selfId;
    bool lists;
  };
  constexpr ProcessId kOwn = 42;
  const Row rows[] = {
      {"one namespace", "Name:\tx\nTgid:\t42\nPid:\t42\nPPid:\t1\nNSpid:\t42\n", 42, true},
      {"a /proc of an outer namespace", "Pid:\t9042\nNSpid:\t9042\t42\n", 9042, false},
      {"three namespaces deep", "Pid:\t9042\nNSpid:\t9042\t1042\t42\n", 9042, false},
      {"a kernel without NSpid, its id getpid()", "Name:\tx\nPid:\t42\n", 42, true},
      {"a kernel without NSpid, another id", "Name:\tx\nPid:\t9042\n", 9042, false},
      {"no self: a /proc of another namespace", "", std::nullopt, false},
      {"a Pid line that is no id", "PPid:\t42\nPid:\tx42\nNSpid:\t42\n", std::nullopt, false},
      {"a line that only begins like Pid", "Pidx:\t42\nNSpid:\t42\n", std::nullopt, false},
      {"a line that begins like Pid, before Pid", "Pidx:\t9\nPid:\t42\nNSpid:\t42\n", 42, true},
      {"an empty NSpid", "Pid:\t42\nNSpid:\t\n", 42, false},
      // A read that stopped short, as one page of a status with many groups does.
      {"NSpid cut after its outer id", "Pid:\t9042\nNSpid:\t9042", 9042, false},
      {"NSpid cut in its outer id", "Pid:\t9042\nNSpid:\t90", 9042, false},
      {"Pid cut in its id", "Name:\tx\nPid:\t4", std::nullopt, false},
  };
  for (const Row& row : rows) {
    const SelfStatus self = ParseSelfStatus(row.status);
    EXPECT_EQ(self.id, row.selfId) << row.what;
    EXPECT_EQ(ListsOwnIds(self, kOwn), row.lists) << row.what;
  }
}

TEST(IsProcFileSystemTest, TakesProcfsAlone) {
  EXPECT_TRUE(IsProcFileSystem(PROC_SUPER_MAGIC));
  EXPECT_FALSE(IsProcFileSystem(TMPFS_MAGIC));
  EXPECT_FALSE(IsProcFileSystem(0));
}

}  // namespace
}  // namespace ruvex::linux_proc
