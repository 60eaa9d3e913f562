// The kill command with the real Linux process services, against processes this test starts
// under names that no other program has.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "kill_processes_by_name.h"
#include "own_folder.h"
#include "proc_readings.h"
#include "qemu_user.h"
#include "sleeper_copies.h"
#include "temp_folder.h"
#include "unique_suffix.h"
#include "utf8_to_utf16.h"
#include "wait_until.h"

namespace ruvex {
namespace {

using testing_support::ChildProcess;
using testing_support::SleeperCopies;
using testing_support::SleeperProgram;
using testing_support::Stream;
using testing_support::TempFolder;
using testing_support::UniqueSuffix;
using testing_support::WaitUntil;

void Kill(const std::string& utf8Name) {
  KillProcessesByName(linux_proc::Utf8ToUtf16(utf8Name, SIZE_MAX));
}

struct Spelling {
  const char* file;   // the program's file is named file + suffix + ".bin"
  const char* typed;  // the user types typed + suffix + typedExtension
  const char* typedExtension;
};

void PrintTo(const Spelling& s, std::ostream* out) { *out << s.file << " typed as " << s.typed; }

class MatchingSpellingTest : public testing::TestWithParam<Spelling> {};

TEST_P(MatchingSpellingTest, EndsEveryMatchAndNothingElse) {
  const Spelling& spelling = GetParam();
  const std::string suffix = UniqueSuffix();
  const std::string file = spelling.file + suffix + ".bin";
  SleeperCopies sleepers;
  ChildProcess& first = sleepers.Start(file);
  ChildProcess& other = sleepers.Start("other-" + suffix + ".bin");
  ChildProcess& second = sleepers.Start(file);
  ChildProcess& third = sleepers.Start(file);

  Kill(spelling.typed + suffix + spelling.typedExtension);

  EXPECT_TRUE(first.WasKilled());
  EXPECT_TRUE(second.WasKilled());
  EXPECT_TRUE(third.WasKilled());
  EXPECT_TRUE(other.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Linux, MatchingSpellingTest,
    testing::Values(Spelling{"target-", "target-", ".bin"}, Spelling{"target-", "TARGET-", ".BIN"},
                    Spelling{"Target-", "tArGeT-", ".bIn"},
                    Spelling{"x) (y-", "X) (Y-", ".bin"},  // stat's parentheses, 15 bytes
                    Spelling{"\xC3\x84rger-", "\xC3\xA4RGER-", ".Bin"},       // Ärger, äRGER
                    Spelling{"\xC3\x9F-", "\xC3\x9F-", ".BIN"},               // ß, short
                    Spelling{"\xD0\x9F\xD1\x83\xD1\x81\xD0\xBA-",             // Пуск
                             "\xD0\xBF\xD0\xA3\xD0\xA1\xD0\x9A-", ".bin"}));  // пУСК

TEST(KillLinuxProcessesTest, NamesThatOnlyResembleTheExecutableEndNothing) {
  const std::string name = "target-" + UniqueSuffix() + ".bin";
  SleeperCopies sleepers;
  ChildProcess& target = sleepers.Start(name);
  const std::string resemblances[] = {
      "",
      name.substr(0, name.size() - 4),
      sleepers.folder().path() / name,
      " " + name,
      name + " ",
      name.substr(0, 15),
      name.substr(0, name.size() - 1) + "*",
  };
  for (const auto& typed : resemblances) {
    Kill(typed);
    EXPECT_TRUE(target.IsRunning()) << "typed \"" << typed << '"';
  }
  Kill(name);
  EXPECT_TRUE(target.WasKilled());
}

TEST(KillLinuxProcessesTest, LongNamesMatchInFullAndNotByTheirFirst15Bytes) {
  const std::string longName = "long-" + UniqueSuffix() + "-abcdefghijklmnopq.bin";
  const std::string cut = longName.substr(0, 15);
  SleeperCopies sleepers;
  ChildProcess& longOne = sleepers.Start(longName);
  ChildProcess& cutOne = sleepers.Start(cut);

  Kill(longName.substr(0, 16));
  EXPECT_TRUE(longOne.IsRunning());
  EXPECT_TRUE(cutOne.IsRunning());

  Kill(cut);
  EXPECT_TRUE(cutOne.WasKilled());
  EXPECT_TRUE(longOne.IsRunning());

  Kill(longName);
  EXPECT_TRUE(longOne.WasKilled());
}

TEST(KillLinuxProcessesTest, AProgramWhoseFileWasDeletedStillMatches) {
  const std::string suffix = UniqueSuffix();
  const std::string shortName = "del-" + suffix + ".bin";
  const std::string longName = "deleted-long-name-" + suffix + ".bin";
  TempFolder folder;
  ChildProcess shortOne(folder.Copy(SleeperProgram(), shortName));
  // An argv[0] unlike the file's name leaves the executable link to complete the cut name.
  ChildProcess longOne(folder.Copy(SleeperProgram(), longName), {"unlike-the-file"});
  // Another hard link keeps this one's file, and the path it was started from names it no more.
  const std::string linkedName = "linked-long-name-" + suffix + ".bin";
  ChildProcess linkedOne(folder.Copy(SleeperProgram(), linkedName), {"unlike-the-file"});
  std::filesystem::create_hard_link(folder.path() / linkedName, folder.path() / "other-link");
  std::filesystem::remove(folder.path() / shortName);
  std::filesystem::remove(folder.path() / longName);
  std::filesystem::remove(folder.path() / linkedName);

  Kill(shortName);
  Kill(longName);
  Kill(linkedName);
  EXPECT_TRUE(shortOne.WasKilled());
  EXPECT_TRUE(longOne.WasKilled());
  EXPECT_TRUE(linkedOne.WasKilled());
}

TEST(KillLinuxProcessesTest, AScriptMatchesByItsOwnFileName) {
  const std::string name = "s-" + UniqueSuffix() + ".sh";
  TempFolder folder;
  const std::string path = folder.Write(name, "#!/bin/sh\nread line\n");
  ChildProcess script(path, {path}, {.input = Stream::kPipe});

  Kill(name);
  EXPECT_TRUE(script.WasKilled());
}

// How a process of a name cut at 15 bytes is named: the cases where argv[0] or the kernel's name
// alone would name it wrongly. "@" in a name stands for a suffix no other program has.
struct NameRuleCase {
  const char* what;
  const char* file;    // the file it runs: a copy of the sleeper, or a script when `script` is set
  const char* script;  // the script's text
  std::vector<const char*> arguments;  // from argv[0]; none: the file's path alone
  const char* comm;                    // the kernel's name it takes for itself, if any
  std::vector<const char*> spare;      // typed names that must end nothing
  const char* ends;                    // then the typed name that ends it, if any
};

void PrintTo(const NameRuleCase& c, std::ostream* out) { *out << c.what; }

class NameRuleTest : public testing::TestWithParam<NameRuleCase> {};

TEST_P(NameRuleTest, EndsAProcessByTheNameOfItsFileAndNotByACutOrATitle) {
  const NameRuleCase& c = GetParam();
  const std::string suffix = UniqueSuffix();
  const auto named = [&](std::string text) {
    if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, suffix);
    return text;
  };
  TempFolder folder;
  const std::string path = c.script != nullptr ? folder.Write(named(c.file), c.script)
                                               : folder.Copy(SleeperProgram(), named(c.file));
  std::vector<std::string> arguments{path};
  if (!c.arguments.empty()) {
    arguments.clear();
    for (const char* argument : c.arguments)
      arguments.push_back(named(argument));
  }
  const bool told = c.script != nullptr || c.comm != nullptr;
  ChildProcess process(path, arguments, {.input = told ? Stream::kPipe : Stream::kInherited});
  if (c.comm != nullptr) {
    process.WriteLine("go");
    ASSERT_TRUE(testing_support::WaitForKernelName(process, named(c.comm)));
  }

  for (const char* typed : c.spare) {
    Kill(named(typed));
    EXPECT_TRUE(process.IsRunning()) << "typed " << named(typed);
  }
  if (c.ends != nullptr) {
    Kill(named(c.ends));
    EXPECT_TRUE(process.WasKilled()) << "typed " << named(c.ends);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Linux, NameRuleTest,
    testing::Values(
        NameRuleCase{"a shell script with a long name, its interpreter given an argument",
                     "nightly-report-@.sh",
                     "#!/bin/sh -e\nread line\n",
                     {},
                     nullptr,
                     {"nightly-report-"},
                     "nightly-report-@.sh"},
        NameRuleCase{"a Python script with a long name",
                     "nightly-report-@.py",
                     "#!/usr/bin/python3 -S\nimport sys\nsys.stdin.read()\n",
                     {},
                     nullptr,
                     {"nightly-report-"},
                     "NIGHTLY-report-@.py"},
        NameRuleCase{"a program that wrote a title over its argv[0]",
                     "title-@-worker-daemon",
                     nullptr,
                     {"title-@-worker-daemon: idle"},
                     nullptr,
                     {"title-@-worker-daemon: idle", "title-@-wor"},
                     "title-@-worker-daemon"},
        NameRuleCase{"a 15-byte program started under a longer name",
                     "f-@-abc.bin",
                     nullptr,
                     {"f-@-abc.bin-fake"},
                     nullptr,
                     {"f-@-abc.bin-fake"},
                     "f-@-abc.bin"},
        NameRuleCase{"a Wine program, named by its Windows argv[0]",
                     "wine-loader-@",
                     nullptr,
                     {"C:\\apps\\w-@-long-name.exe", "--comm=w-@-long-na"},
                     "w-@-long-na",
                     {"w-@-long-na", "wine-loader-@"},
                     "w-@-long-name.exe"},
        NameRuleCase{"a program whose file is really named \" (deleted)\"",
                     "kept-@-file (deleted)",
                     nullptr,
                     {"unlike-the-file"},
                     nullptr,
                     {"kept-@-file"},
                     "kept-@-file (deleted)"},
        NameRuleCase{"a script whose file name holds a backslash",
                     "back\\slash-@-report.sh",
                     "#!/bin/sh\nread line\n",
                     {},
                     nullptr,
                     {"slash-@-report.sh"},
                     "back\\slash-@-report.sh"},
        NameRuleCase{"a name whose 15-byte cut splits a character",
                     "cut-splits-it-\xC3\xA4-@.bin",
                     nullptr,
                     {},
                     nullptr,
                     {"cut-splits-it-", "cut-splits-it-\xC3\xA4"},
                     "CUT-splits-it-\xC3\x84-@.bin"},
        NameRuleCase{"a cut name that nothing completes is no 15-byte name",
                     "plain-@",
                     nullptr,
                     {"plain-@", "--comm=uncut-@-abc"},
                     "uncut-@-abc",
                     {"uncut-@-abc", "plain-@"},
                     nullptr}));

// A process started through a link, or from a file renamed while it runs, goes by the name it was
// started under and by its file's name where that adds to the first. "@" in a name stands for a
// suffix no other program has.
struct SecondNameCase {
  const char* what;
  const char* file;                // the sleeper's copy
  const char* link;                // started through a link of this name to it, if any
  const char* renamedTo;           // the file's name once it runs, if it is renamed
  std::vector<const char*> spare;  // typed names that must end nothing
  std::vector<const char*> ends;   // typed names that each end it
};

void PrintTo(const SecondNameCase& c, std::ostream* out) { *out << c.what; }

// A press returns once it has signalled its matches, which end a moment later: a process that a
// press must spare is watched for that moment.
bool StaysRunning(ChildProcess& process) {
  return !process.Ended(std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
}

class SecondNameTest : public testing::TestWithParam<SecondNameCase> {};

TEST_P(SecondNameTest, EndsAProcessByEitherOfItsNames) {
  if (testing_support::UnderQemuUser()) {
    GTEST_SKIP() << testing_support::kQemuNamesTheExeLink;
  }
  const SecondNameCase& c = GetParam();
  // Each name that ends it is typed at a process of its own, started and renamed alike.
  for (const char* typed : c.ends) {
    const std::string suffix = UniqueSuffix();
    const auto named = [&](std::string text) {
      if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, suffix);
      return text;
    };
    TempFolder folder;
    std::filesystem::path started = folder.Copy(SleeperProgram(), named(c.file));
    if (c.link != nullptr) {
      std::filesystem::create_symlink(started.filename(), folder.path() / named(c.link));
      started = folder.path() / named(c.link);
    }
    ChildProcess process(started);
    if (c.renamedTo != nullptr) {
      std::filesystem::rename(folder.path() / named(c.file), folder.path() / named(c.renamedTo));
    }
    for (const char* other : c.spare) {
      Kill(named(other));
      EXPECT_TRUE(StaysRunning(process)) << c.what << ": typed " << named(other);
    }
    Kill(named(typed));
    EXPECT_TRUE(process.WasKilled()) << c.what << ": typed " << named(typed);
  }
}

INSTANTIATE_TEST_SUITE_P(Linux, SecondNameTest,
                         testing::Values(SecondNameCase{"a long link to a longer file",
                                                        "lnk-@-tool-binary-12",
                                                        "lnk-@-tool-binary",
                                                        nullptr,
                                                        {"lnk-@-tool-bin", "lnk-@-tool-binary-1"},
                                                        {"lnk-@-tool-binary",
                                                         "LNK-@-tool-binary-12"}},
                                         SecondNameCase{"a short link to a long file",
                                                        "s-@-12",
                                                        "s-@",
                                                        nullptr,
                                                        {"s-@-1", "s-@-123"},
                                                        {"s-@", "S-@-12"}},
                                         SecondNameCase{"a short link to a file of another name",
                                                        "other-@",
                                                        "s-@",
                                                        nullptr,
                                                        {"other-@"},
                                                        {"s-@"}},
                                         SecondNameCase{"a long file renamed while it runs",
                                                        "tool-@-launcher",
                                                        nullptr,
                                                        "tool-@-launcher.bak",
                                                        {"tool-@-launcher.ba"},
                                                        {"tool-@-launcher", "tool-@-launcher.bak"}},
                                         SecondNameCase{"a short file renamed while it runs",
                                                        "t-@",
                                                        nullptr,
                                                        "t-@.bak",
                                                        {"t-@.ba"},
                                                        {"t-@", "t-@.bak"}}));

// A script is named by its own file: not by the script that interprets it, nor by a data file.
TEST(KillLinuxProcessesTest, AScriptIsNamedByItsOwnFileAndNotByItsInterpreterOrItsData) {
  const std::string suffix = UniqueSuffix();
  TempFolder folder;
  // The runner, a shell script, interprets the job: the kernel runs the shell with the runner's
  // path and then the job's, names sharing their first 15 bytes.
  const std::string runner =
      folder.Write("report-" + suffix + "-generator-runner", "#!/bin/sh\nread line\n");
  const std::string jobName = "report-" + suffix + "-generator-job";
  const std::string job = folder.Write(jobName, "#!" + runner + "\n");
  ChildProcess nested(job, {job}, {.input = Stream::kPipe});

  // A process that took a title for its kernel name, given a data file that the title begins.
  const std::string data = "rpt-" + suffix + "-cleanup-task.csv";
  const std::string dataPath = folder.path() / data;
  std::ofstream{dataPath} << "a,b\n";
  std::filesystem::permissions(
      dataPath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string titled = folder.Copy(SleeperProgram(), "titled-" + suffix);
  ChildProcess withData(titled, {titled, "--comm=rpt-" + suffix + "-cleanup-task", dataPath},
                        {.input = Stream::kPipe});
  withData.WriteLine("go");
  ASSERT_TRUE(testing_support::WaitForKernelName(withData, "rpt-" + suffix + "-cleanup-task"));

  Kill("report-" + suffix + "-generator-runner");
  Kill(data);
  EXPECT_TRUE(StaysRunning(nested)) << "the runner's name ended the job";
  EXPECT_TRUE(StaysRunning(withData)) << "the data file's name ended its reader";

  Kill(jobName);
  EXPECT_TRUE(nested.WasKilled());
}

// Wine names its programs by a Windows argv[0], which may be longer than any name on Linux.
TEST(KillLinuxProcessesTest, ANameLongerThan260UnitsMatchesNothing) {
  const std::string stem = "w-" + UniqueSuffix() + "-";
  const auto named = [&](std::size_t units) {
    return stem + std::string(units - stem.size() - 4, 'x') + ".exe";
  };
  TempFolder folder;
  const std::string loader = folder.Copy(SleeperProgram(), "loader-" + stem);
  std::vector<std::unique_ptr<ChildProcess>> processes;
  for (const std::size_t units : {std::size_t{260}, std::size_t{261}}) {
    processes.push_back(std::make_unique<ChildProcess>(
        loader,
        std::vector<std::string>{"C:\\apps\\" + named(units),
                                 "--comm=" + named(units).substr(0, 15)},
        testing_support::ChildOptions{.input = Stream::kPipe}));
    processes.back()->WriteLine("go");
    ASSERT_TRUE(testing_support::WaitForKernelName(*processes.back(), named(units)));
  }
  ChildProcess& filled = *processes[0];
  ChildProcess& longer = *processes[1];

  Kill(named(261).substr(0, 260));
  Kill(named(261));
  EXPECT_TRUE(longer.IsRunning()) << "a name longer than 260 units is never matched";
  EXPECT_TRUE(filled.IsRunning());

  Kill(named(260));
  EXPECT_TRUE(filled.WasKilled()) << "one of 260 units is matched whole";
  EXPECT_TRUE(longer.IsRunning());
}

TEST(KillLinuxProcessesTest, UndecodableBytesKeepNamesApart) {
  const std::string stem = "tool-" + UniqueSuffix() + "-";
  SleeperCopies sleepers;
  ChildProcess& ff = sleepers.Start(stem + "\xFF");
  ChildProcess& fe = sleepers.Start(stem + "\xFE");
  ChildProcess& replacement = sleepers.Start(stem + "\xEF\xBF\xBD");  // a real U+FFFD

  Kill(stem + "\xEF\xBF\xBD");

  EXPECT_TRUE(replacement.WasKilled());
  EXPECT_TRUE(ff.IsRunning());
  EXPECT_TRUE(fe.IsRunning());
}

TEST(KillLinuxProcessesTest, AProcessWhoseMainThreadEndedIsStillEnded) {
  const std::string name = "thread-" + UniqueSuffix() + ".bin";
  TempFolder folder;
  const std::string path = folder.Copy(SleeperProgram(), name);
  ChildProcess process(path, {path, "--main-thread-ends"}, {.input = Stream::kPipe});
  process.WriteLine("go");
  ASSERT_TRUE(testing_support::WaitForState(process, 'Z')) << "its main thread ends";

  Kill(name);
  EXPECT_TRUE(process.WasKilled());
}

// The test runner, when run as root, starts a process of another user under this name before
// the test starts: a match that may not be signalled.
TEST(KillLinuxProcessesTest, AMatchThatMayNotBeSignalledIsSkippedAndLaterOnesEnd) {
  const char* const protectedName = std::getenv("RUVEX_TEST_PROTECTED_NAME");
  const char* const protectedPid = std::getenv("RUVEX_TEST_PROTECTED_PID");
  if (protectedName == nullptr || protectedPid == nullptr) {
    GTEST_SKIP() << "needs a process of another user: run the tests as root";
  }
  SleeperCopies sleepers;
  ChildProcess& first = sleepers.Start(protectedName);
  ChildProcess& second = sleepers.Start(protectedName);

  Kill(protectedName);

  EXPECT_TRUE(first.WasKilled());
  EXPECT_TRUE(second.WasKilled());
  EXPECT_EQ(testing_support::KernelName(std::atoi(protectedPid)),
            std::string(protectedName).substr(0, 15));
}

TEST(KillLinuxProcessesTest, TheProgramsOwnProcessEndsLastAfterEveryOtherMatch) {
  const std::string name = "self-" + UniqueSuffix() + ".bin";
  TempFolder folder;
  const std::string tool =
      folder.Copy(testing_support::OwnFolder() / "ruvex_kill_by_name_tool", name);
  ChildProcess before(tool);
  ChildProcess killer(tool, {tool, name}, {.input = Stream::kPipe});
  ChildProcess after(tool);  // later in the walk than the killer's own entry

  killer.WriteLine("go");

  EXPECT_TRUE(before.WasKilled());
  EXPECT_TRUE(after.WasKilled());
  EXPECT_TRUE(killer.WasKilled());
}

std::size_t CountNamed(const std::string& name) {
  return testing_support::ProcessesNamed(name).size();
}

// Under `unshare --pid --fork` with the outer /proc, the program's id in /proc is not getpid().
TEST(KillLinuxProcessesTest, InAPidNamespaceWithTheOuterProcTheProgramStillEndsItselfLast) {
  if (std::system("unshare --user --map-root-user --pid --fork true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "this machine refuses unshare --user --pid: no PID namespace to test in";
  }
  const std::string suffix = UniqueSuffix();
  const std::string name = "ns-" + suffix + ".bin";
  TempFolder folder;
  const std::string tool =
      folder.Copy(testing_support::OwnFolder() / "ruvex_kill_by_name_tool", name);
  // One copy before the killer in the walk, the killer, and one after it, all in the namespace.
  const std::string script =
      folder.Write("ns-" + suffix + ".sh",
                   "#!/bin/sh\nexec 3<&0\n\"$1\" &\n\"$1\" \"$2\" <&3 &\n\"$1\" &\nwait\n");
  ::chmod(script.c_str(), 0755);
  ChildProcess unshare("/usr/bin/unshare",
                       {"unshare", "--user", "--map-root-user", "--pid", "--fork", "--kill-child",
                        script, tool, name},
                       {.input = Stream::kPipe});
  ASSERT_TRUE(WaitUntil([&] { return CountNamed(name) >= 3; }))
      << "the namespace's shell never started its three copies of " << name;
  ASSERT_EQ(CountNamed(name), 3U);
  // Where /proc is not its own, a press leaves a start in its snapshot's tick for the next one.
  ASSERT_TRUE(testing_support::WaitForTickAfterStarts(testing_support::ProcessesNamed(name)));

  unshare.WriteLine("go");

  WaitUntil([&] { return CountNamed(name) == 0; });
  EXPECT_EQ(CountNamed(name), 0U);
  EXPECT_TRUE(unshare.ExitedWith(0));
}

// Each press completes the cut names that begin the typed one: from the executable link, the
// arguments, and the other thread of a process whose main thread ended, the paths that open
// the most descriptors.
TEST(KillLinuxProcessesTest, RunsLeaveNoDescriptorOpen) {
  const std::string suffix = UniqueSuffix();
  const std::string name = "fd-" + suffix + "-long-name.bin";
  TempFolder folder;
  const std::string path = folder.Copy(SleeperProgram(), name);
  // Neither its file nor its arguments hold its name: they are all read for nothing.
  const std::string unlike = folder.Copy(SleeperProgram(), "unlike-" + suffix + ".bin");
  ChildProcess titled(unlike, {"title-unlike-the-file", "--comm=" + name.substr(0, 15)},
                      {.input = Stream::kPipe});
  titled.WriteLine("go");
  ChildProcess threaded(path, {path, "--main-thread-ends"}, {.input = Stream::kPipe});
  threaded.WriteLine("go");
  ASSERT_TRUE(testing_support::WaitForState(threaded, 'Z'));
  ASSERT_TRUE(testing_support::WaitForKernelName(titled, name));
  const int before = testing_support::OpenDescriptorCount();
  for (int run = 0; run < 200; ++run) {
    Kill(name + "-not");
  }
  EXPECT_TRUE(titled.IsRunning());
  EXPECT_TRUE(threaded.IsRunning());
  for (int run = 0; run < 3; ++run) {
    ChildProcess target(path);
    Kill(name);
    EXPECT_TRUE(target.WasKilled());
  }
  EXPECT_EQ(testing_support::OpenDescriptorCount(), before);
}

}  // namespace
}  // namespace ruvex
