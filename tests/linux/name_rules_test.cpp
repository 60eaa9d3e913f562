// The name a process goes by, case by case: decoded and marked where its rest is unknown, a
// cut name's chance to begin the target, and the arguments a cut name is completed from.
#include "name_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "program_name.h"

namespace ruvex::linux_proc {
namespace {

using namespace std::string_literals;

TEST(DecodeProgramNameTest, MarksANameWhoseRestIsUnknownOrThatIsTooLong) {
  struct Row {
    const char* what;
    std::string bytes;
    bool restUnknown;
    std::u16string name;
  };
  const Row rows[] = {
      {"a whole name", "a.bin", false, u"a.bin"},
      {"a cut name", "a.bin", true, u"a.bin\xDC00"},
      {"260 units", std::string(260, 'x'), false, std::u16string(260, u'x')},
      {"260 units, its rest unknown", std::string(260, 'x'), true,
       std::u16string(260, u'x') + u'\xDC00'},
      {"261 units", std::string(261, 'x'), false, std::u16string(260, u'x') + u'\xDC00'},
      {"a pair across the limit", std::string(259, 'x') + "\xF0\x9F\x98\x80", false,
       std::u16string(259, u'x') + u"\xD83D\xDC00"},
      {"a byte that is not UTF-8", "a\xFF", false, u"a\xDCFF"},
  };
  for (const Row& row : rows) {
    std::u16string name = u"what it held";
    DecodeProgramName(row.bytes, row.restUnknown, name);
    EXPECT_EQ(name, row.name) << row.what;
  }
}

TEST(CutCouldBeginTest, LeavesOutTheBytesOfACharacterThatTheCutSplit) {
  struct Row {
    const char* what;
    std::string cut;  // 15 bytes
    std::u16string lowerTarget;
    bool could;
  };
  const Row rows[] = {
      {"the target's start", "abcdefghijklmno", u"abcdefghijklmnop.bin", true},
      {"in another letter case", "ABCDEFGHIJKLMNO", u"abcdefghijklmnop.bin", true},
      {"longer than the target", "abcdefghijklmno", u"abc", false},
      {"another start", "abcdefghijklmnx", u"abcdefghijklmnop.bin", false},
      {"the first byte of \u00E4 kept", "cut-splits-it-\xC3", u"cut-splits-it-\u00E4x.bin", true},
      {"\u00C4's first byte kept, typed in lower case", "CUT-SPLITS-IT-\xC3",
       u"cut-splits-it-\u00E4x.bin", true},
      {"three bytes of four kept", "abcdefghijkl\xF0\x9F\x98", u"abcdefghijkl\U0001F600.bin", true},
      {"a whole character before the cut", "abcdefghijklm\xC3\xA4", u"abcdefghijklm\u00E4b", true},
      {"a whole character unlike the target's", "abcdefghijklm\xC3\xA4", u"abcdefghijklm\u00F6b",
       false},
  };
  for (const Row& row : rows) {
    std::u16string cut;
    DecodeProgramName(row.cut, false, cut);
    std::u16string room;
    EXPECT_EQ(CutCouldBegin(cut, row.lowerTarget, room), row.could) << row.what;
  }
}

struct ScanCase {
  const char* what;
  std::string arguments;  // as cmdline holds them, each ended by a NUL
  std::string cut;
  std::optional<std::string> found;
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.what; }

const ScanCase kScans[] = {
    {"a script after its interpreter and its argument",
     "/usr/bin/python3\0-S\0/home/me/nightly-report-x.py\0"s, "nightly-report-",
     "nightly-report-x.py"},
    {"env, its argument, the interpreter and the script",
     "/usr/bin/env\0-S\0python3\0/srv/nightly-report-x.py\0"s, "nightly-report-",
     "nightly-report-x.py"},
    {"a fifth argument is not looked at", "a\0b\0c\0d\0nightly-report-x.py\0"s, "nightly-report-",
     std::nullopt},
    {"a Windows argv[0]", "C:\\apps\\w-long-name.exe\0"s, "w-long-na", "w-long-name.exe"},
    {"a Windows path with both separators", "z:/apps\\w-long-name.exe\0"s, "w-long-na",
     "w-long-name.exe"},
    {"a network path", "\\\\server\\share\\w-long-name.exe\0"s, "w-long-na", "w-long-name.exe"},
    {"a backslash in a Linux path is a byte", "/srv/back\\slash-x-report.sh\0"s, "back\\slash-x-r",
     "back\\slash-x-report.sh"},
    {"a title written over the arguments, with no NUL", "title-x-worker-daemon: idle"s,
     "title-x-worker-", "title-x-worker-daemon: idle"},
    {"nothing begins with the cut", "/usr/bin/sleeper\0--flag\0"s, "nightly-report-", std::nullopt},
    {"a path ending in a separator", "/srv/nightly-report-x/\0"s, "nightly-report-", std::nullopt},
    {"a component longer than the room is kept to its start",
     "/srv/nightly-report-"s + std::string(2000, 'x') + '\0', "nightly-report-",
     "nightly-report-" + std::string(kMaxComponentBytes - 15, 'x')},
};

class ArgumentScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ArgumentScanTest, FindsTheFirstArgumentWhoseFileNameBeginsWithTheCut) {
  const ScanCase& c = GetParam();
  // Fed whole, and fed a byte at a time: where cmdline's pieces end makes no difference.
  for (const std::size_t piece : {c.arguments.size(), std::size_t{1}}) {
    ArgumentScan scan{c.cut};
    bool over = false;
    for (std::size_t at = 0; at < c.arguments.size() && !over; at += piece) {
      over = scan.Feed(std::string_view{c.arguments}.substr(at, piece));
    }
    if (!over) {
      scan.Finish();
    }
    EXPECT_EQ(scan.Found(), c.found) << c.what << ", in pieces of " << piece;
    EXPECT_TRUE(scan.SawArguments());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ArgumentScanTest, testing::ValuesIn(kScans));

TEST(ArgumentScanTest, NoArgumentsAreNoProgram) {
  ArgumentScan scan{"nightly-report-"};
  scan.Finish();
  EXPECT_FALSE(scan.SawArguments());
  EXPECT_EQ(scan.Found(), std::nullopt);
}

}  // namespace
}  // namespace ruvex::linux_proc
