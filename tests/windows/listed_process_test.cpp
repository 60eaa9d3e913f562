// The rule that tells the process a snapshot listed from a later one under its id, over what an
// open read of it.
#include "listed_process.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace ruvex::process_services {
namespace {

constexpr SystemTime kNote = 133'500'000'000'000'000;  // a moment in 2024
// An hour is 3,600 seconds of 10,000,000 ticks each, so times here count in steps of 100
// nanoseconds.
constexpr SystemTime kHour = 36'000'000'000;

// One row: what was read of the open process, the name the snapshot gave, and the answer expected.
// An empty optional stands for a value that could not be read.
struct Case {
  const char* what;
  std::optional<SystemTime> creationTime;
  SystemTime readAt;
  std::optional<std::u16string_view> imageFileName;
  std::u16string_view entryName;
  bool listed;
};

// Two things refuse a process: an image name that was read and differs beyond letter case, or a
// creation time after the note and no later than the reading. So kNote + 5 read at kNote + 5 is
// refused, but kNote + 6 is accepted, as a stamp later than the reading proves nothing. A value
// that was not read never refuses by itself, though the other one still can.
constexpr Case kCases[] = {
    {"created before the note", kNote - 1, kNote + 5, u"target.exe", u"target.exe", true},
    {"created at the note", kNote, kNote + 5, u"target.exe", u"target.exe", true},
    {"the system's own, created at 0", 0, kNote + 5, u"target.exe", u"target.exe", true},
    {"created just after the note", kNote + 1, kNote + 5, u"target.exe", u"target.exe", false},
    {"created after the note, at the reading", kNote + 5, kNote + 5, u"target.exe", u"target.exe",
     false},
    {"stamped after the reading: the clock set back since", kNote + 6, kNote + 5, u"target.exe",
     u"target.exe", true},
    {"stamped an hour on, the clock set back by two", kNote + kHour, kNote - kHour, u"target.exe",
     u"target.exe", true},
    {"creation unread", std::nullopt, kNote + 5, u"target.exe", u"target.exe", true},
    {"image in other letter case", kNote - 1, kNote + 5, u"TARGET.Exe", u"target.eXE", true},
    {"image in other letter case beyond ASCII", kNote - 1, kNote + 5, u"\u00C4rger.exe",
     u"\u00E4RGER.EXE", true},
    {"another image", kNote - 1, kNote + 5, u"other.exe", u"target.exe", false},
    {"an image whose name holds the entry's and more", kNote - 1, kNote + 5, u"target.exe.exe",
     u"target.exe", false},
    {"an image whose name is the entry's cut short", kNote - 1, kNote + 5, u"target.ex",
     u"target.exe", false},
    {"another image, creation unread", std::nullopt, kNote + 5, u"other.exe", u"target.exe", false},
    {"image unread, created before", kNote - 1, kNote + 5, std::nullopt, u"target.exe", true},
    {"image unread, created after", kNote + 1, kNote + 5, std::nullopt, u"target.exe", false},
    {"nothing read", std::nullopt, kNote + 5, std::nullopt, u"target.exe", true},
};

// The note's time is kNote for all rows, so a row varies only what was found and the entry's name.
// The trace adds the row's description to a failure, and the loop goes on to the next row.
TEST(IsListedProcessTest, FollowsTheTable) {
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.what);
    const FoundProcess found{row.creationTime, row.readAt, row.imageFileName};
    EXPECT_EQ(IsListedProcess(found, row.entryName, kNote), row.listed);
  }
}

}  // namespace
}  // namespace ruvex::process_services
