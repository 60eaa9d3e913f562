// The names a process goes by, case by case: decoded and marked where its rest is unknown, a
// cut name's chance to begin the target, the names its file and argv[0] give it, the script
// among its arguments, and the arguments a cut name is completed from.
#include "name_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program_name.h"

namespace ruvex::linux_proc {
namespace {

using namespace std::string_literals;

// A name keeps at most 260 UTF-16 units, and a 0xDC00 after them marks that its rest is unknown or
// was dropped; the mark comes on top, so a full name with it has 261. In the row with a pair
// across the limit, 259 letters and a two-unit character make 261 units: the first half, 0xD83D,
// is the 260th, the second is dropped, and the mark follows. A byte that is not UTF-8 is kept as
// 0xDC00 plus its value, so 0xFF becomes 0xDCFF.
TEST(DecodeProgramNameTest, MarksANameWhoseRestIsUnknownOrThatIsTooLong) {
  struct Row {
    const char* what;
    std::string bytes;
    // Set by the caller, who knows that the bytes were cut: it adds the mark even to a name as
    // short as "a.bin".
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
    // The old content must be replaced, not added to, so the name does not start out empty here.
    std::u16string name = u"what it held";
    DecodeProgramName(row.bytes, row.restUnknown, name);
    EXPECT_EQ(name, row.name) << row.what;
  }
}

TEST(CutCouldBeginTest, LeavesOutTheBytesOfACharacterThatTheCutSplit) {
  struct Row {
    const char* what;
    std::string cut;  // 15 bytes
    // Already in lower case, as the function expects it; the cut comes in the letter case it was
    // found in.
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
    // No mark is asked for, so the decoded cut holds its own bytes and nothing after them.
    DecodeProgramName(row.cut, false, cut);
    std::u16string room;
    EXPECT_EQ(CutCouldBegin(cut, row.lowerTarget, room), row.could) << row.what;
  }
}

// What the kernel name, the file's name and argv[0] make of the names a process goes by. "@" in a
// name stands for the rest of a name that no other program has.
TEST(NamesOfTest, GoesByTheNameItWasStartedUnderAndByAFileNameThatAddsToIt) {
  // Where both the file's name and argv[0] begin with the kernel name, these rows take the shorter
  // as the name it was started under: "lnk-@-tool-binary" from argv[0] over the file's
  // "lnk-@-tool-binary-12", but the file's "f-@-abc.bin-xyz" over "f-@-abc.bin-xyz-fake" from
  // argv[0]. Where only one of them begins with it, that one is taken.
  struct Row {
    const char* what;
    // The kernel keeps 15 bytes. A name that fills them may have been cut and needs completing; a
    // shorter one, such as "s-@", is whole and is the started name as it stands.
    std::string_view kernelName;
    std::optional<std::string_view> file;
    std::optional<std::string_view> argv0;
    // Nothing when neither the file nor argv[0] completes a name of 15 bytes, as for a script run
    // by bash.
    std::optional<std::string_view> started;
    // Given in these rows only where the file's name begins with the started name: "t-@.bak" adds
    // to "t-@", while "old-t-@" does not.
    std::optional<std::string_view> fileName;
  };
  const Row rows[] = {
      {"a long name, started from its file", "plain-@-long-na", "plain-@-long-name",
       "plain-@-long-name", "plain-@-long-name", "plain-@-long-name"},
      {"a long link to a longer file", "lnk-@-tool-bina", "lnk-@-tool-binary-12",
       "lnk-@-tool-binary", "lnk-@-tool-binary", "lnk-@-tool-binary-12"},
      {"a long link to a file of another name", "lnk-@-tool-bina", "other-@", "lnk-@-tool-binary",
       "lnk-@-tool-binary", std::nullopt},
      {"a short link to a long file", "s-@", "s-@-12", std::nullopt, "s-@", "s-@-12"},
      {"a short link to a file of another name", "s-@", "other-@", std::nullopt, "s-@",
       std::nullopt},
      {"a long file renamed while it runs", "tool-@-launcher", "tool-@-launcher.bak",
       "tool-@-launcher", "tool-@-launcher", "tool-@-launcher.bak"},
      {"a short file renamed while it runs", "t-@", "t-@.bak", std::nullopt, "t-@", "t-@.bak"},
      {"a short file renamed to another name", "t-@", "old-t-@", std::nullopt, "t-@", std::nullopt},
      {"a title written over argv[0]", "title-@-worker-", "title-@-worker-daemon",
       "title-@-worker-daemon: idle", "title-@-worker-daemon", "title-@-worker-daemon"},
      {"a longer name given with exec -a", "f-@-abc.bin-xyz", "f-@-abc.bin-xyz",
       "f-@-abc.bin-xyz-fake", "f-@-abc.bin-xyz", "f-@-abc.bin-xyz"},
      {"a Wine program's Windows argv[0]", "w-@-long-name-a", "wine-loader",
       "w-@-long-name-abc.exe", "w-@-long-name-abc.exe", std::nullopt},
      {"a script: neither names it", "nightly-report-", "bash", "bash", std::nullopt, std::nullopt},
      {"no file and no arguments to read", "nightly-report-", std::nullopt, std::nullopt,
       std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    const ProcessNames names = NamesOf(row.kernelName, row.file, row.argv0);
    EXPECT_EQ(names.started, row.started) << row.what;
    EXPECT_EQ(names.file, row.fileName) << row.what;
  }
}

// The last runnable argument wins, because an interpreter that is itself a script comes before the
// job it runs. Failing that, the first argument that could not be found is taken. One known to be
// something else is never taken, even when it stands alone.
TEST(ScriptNameTest, IsTheLastScriptOfTheChainAndNeverADataFile) {
  using enum ArgumentFile;
  struct Row {
    const char* what;
    std::vector<Argument> arguments;  // after argv[0], those that begin with the cut
    std::optional<std::string_view> name;
  };
  const Row rows[] = {
      {"a script", {{"nightly-report-x.py", kRunnable}}, "nightly-report-x.py"},
      {"a job whose interpreter is a script of its own",
       {{"report-@-generator-runner", kRunnable}, {"report-@-generator-job", kRunnable}},
       "report-@-generator-job"},
      {"a script given a data file of its own name",
       {{"rpt-@-cleanup-task", kRunnable}, {"rpt-@-cleanup-task.csv", kOther}},
       "rpt-@-cleanup-task"},
      {"a data file alone, where a title took the kernel name",
       {{"rpt-@-cleanup-task.csv", kOther}},
       std::nullopt},
      {"a script no longer found from the process's folder",
       {{"nightly-report-x.sh", kUnknown}},
       "nightly-report-x.sh"},
      {"a script found, after one that is not",
       {{"nightly-report-a.sh", kUnknown}, {"nightly-report-b.sh", kRunnable}},
       "nightly-report-b.sh"},
      {"the first of those not found", {{"a-@", kUnknown}, {"b-@", kUnknown}}, "a-@"},
      {"nothing begins with the cut", {}, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ScriptName(row.arguments), row.name) << row.what;
  }
}

struct ScanCase {
  const char* what;
  std::string arguments;  // as cmdline holds them, each ended by a NUL
  // The part after the last separator, cut to kMaxComponentBytes; empty when the path ends in a
  // separator.
  std::vector<std::string> names;
  std::vector<std::optional<std::string>> paths;  // none: longer than a path
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.what; }

// The s suffix keeps the NULs inside a literal, where a plain C string would end at the first. A
// digit from 0 to 7 right after \0 would be read as part of the same escape, so a new row must
// split the literal there. "nightly-report-" is 15 bytes long, hence the 15 taken off
// kMaxComponentBytes. The path of PATH_MAX + 1 bytes is given up, but its name is still kept and
// the argument after it is read as usual.
const ScanCase kScans[] = {
    {"a script after its interpreter and its argument",
     "/usr/bin/python3\0-S\0/home/me/nightly-report-x.py\0"s,
     {"python3", "-S", "nightly-report-x.py"},
     {"/usr/bin/python3", "-S", "/home/me/nightly-report-x.py"}},
    {"a fifth argument is not looked at",
     "a\0b\0c\0d\0nightly-report-x.py\0"s,
     {"a", "b", "c", "d"},
     {"a", "b", "c", "d"}},
    {"a Windows argv[0]",
     "C:\\apps\\w-long-name.exe\0"s,
     {"w-long-name.exe"},
     {"C:\\apps\\w-long-name.exe"}},
    {"a Windows path with both separators",
     "z:/apps\\w-long-name.exe\0"s,
     {"w-long-name.exe"},
     {"z:/apps\\w-long-name.exe"}},
    {"a network path",
     "\\\\server\\share\\w-long-name.exe\0"s,
     {"w-long-name.exe"},
     {"\\\\server\\share\\w-long-name.exe"}},
    {"a backslash in a Linux path is a byte",
     "/srv/back\\slash-x-report.sh\0"s,
     {"back\\slash-x-report.sh"},
     {"/srv/back\\slash-x-report.sh"}},
    {"a title written over the arguments, with no NUL",
     "title-x-worker-daemon: idle"s,
     {"title-x-worker-daemon: idle"},
     {"title-x-worker-daemon: idle"}},
    {"a path ending in a separator", "/srv/nightly-report-x/\0"s, {""}, {"/srv/nightly-report-x/"}},
    {"a component longer than the room is kept to its start",
     "/srv/nightly-report-"s + std::string(2000, 'x') + '\0',
     {"nightly-report-" + std::string(kMaxComponentBytes - 15, 'x')},
     {"/srv/nightly-report-" + std::string(2000, 'x')}},
    {"an argument longer than a path has no path",
     "/" + std::string(PATH_MAX, 'x') + '\0' + "b\0"s,
     {std::string(kMaxComponentBytes, 'x'), "b"},
     {std::nullopt, "b"}},
};

class ArgumentScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ArgumentScanTest, KeepsTheFileNameAndPathOfEachOfTheFirstArguments) {
  const ScanCase& c = GetParam();
  // Fed whole, and fed a byte at a time: where cmdline's pieces end makes no difference.
  for (const std::size_t piece : {c.arguments.size(), std::size_t{1}}) {
    ArgumentScan scan;
    bool over = false;
    for (std::size_t at = 0; at < c.arguments.size() && !over; at += piece) {
      // Feed answers true once it needs no more bytes, and nothing is fed to it after that.
      over = scan.Feed(std::string_view{c.arguments}.substr(at, piece));
    }
    // Finish tells the scan that the bytes have ended, which is how a title with no NUL becomes an
    // argument. After a closing NUL it must not add an empty one: the python3 row expects three
    // arguments, not four.
    if (!over) {
      scan.Finish();
    }
    std::vector<std::string> names;
    std::vector<std::optional<std::string>> paths;
    for (const auto& seen : scan.Arguments()) {
      names.emplace_back(seen.name);
      paths.push_back(seen.path ? std::optional<std::string>{*seen.path} : std::nullopt);
    }
    EXPECT_EQ(names, c.names) << c.what << ", in pieces of " << piece;
    EXPECT_EQ(paths, c.paths) << c.what << ", in pieces of " << piece;
    // An argument counts even when its name is empty, as with the path that ends in a separator.
    EXPECT_TRUE(scan.SawArguments());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ArgumentScanTest, testing::ValuesIn(kScans));

// The parameterized tests run under the name Table/ArgumentScanTest, so this plain suite does not
// clash with them.
TEST(ArgumentScanTest, NoArgumentsAreNoProgram) {
  ArgumentScan scan;
  // Nothing was fed, as when cmdline is empty, and ending the scan must not turn that into one
  // empty argument.
  scan.Finish();
  EXPECT_FALSE(scan.SawArguments());
  EXPECT_TRUE(scan.Arguments().empty());
}

}  // namespace
}  // namespace ruvex::linux_proc
