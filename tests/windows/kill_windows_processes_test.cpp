// The kill command with the real Win32 process services, against copies of the sleeper program
// that this test starts under names no other program has.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "kill_processes_by_name.h"
#include "open_handles.h"
#include "resembling_names.h"
#include "sleeper_copies.h"
#include "unique_suffix.h"

namespace ruvex {
namespace {

using testing_support::ChildProcess;
using testing_support::SleeperCopies;
using testing_support::WideUniqueSuffix;

std::u16string U16(const std::wstring& text) { return {text.begin(), text.end()}; }

struct Spelling {
  const wchar_t* stem;   // the file is named stem + suffix + ".exe"
  const wchar_t* typed;  // the typed name is typed + suffix + typedExtension
  const wchar_t* typedExtension;
};

class MatchingSpellingTest : public testing::TestWithParam<Spelling> {};

TEST_P(MatchingSpellingTest, EndsEveryMatchWithExitCodeZeroAndNothingElse) {
  const Spelling& spelling = GetParam();
  const std::wstring suffix = WideUniqueSuffix();
  SleeperCopies copies;
  ChildProcess& first = copies.Start(spelling.stem + suffix + L".exe");
  const ChildProcess& other = copies.Start(L"other-" + suffix + L".exe");
  ChildProcess& second = copies.Start(spelling.stem + suffix + L".exe");

  KillProcessesByName(U16(spelling.typed + suffix + spelling.typedExtension));

  EXPECT_TRUE(first.ExitedWith(0));
  EXPECT_TRUE(second.ExitedWith(0));
  EXPECT_TRUE(other.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Windows, MatchingSpellingTest,
                         testing::Values(Spelling{L"target-", L"target-", L".exe"},
                                         Spelling{L"target-", L"TARGET-", L".EXE"},
                                         Spelling{L"Target-", L"tArGeT-", L".eXe"},
                                         Spelling{L"\u00C4rger-", L"\u00E4RGER-", L".Exe"},
                                         Spelling{L"\u041F\u0443\u0441\u043A-",
                                                  L"\u043F\u0423\u0421\u041A-", L".exe"}));

TEST(KillWindowsProcessesTest, NamesThatOnlyResembleTheExecutableEndNothing) {
  const std::wstring name = L"target-" + WideUniqueSuffix() + L".exe";
  SleeperCopies copies;
  ChildProcess& target = copies.Start(name);
  const std::vector<std::wstring> resemblances = NamesThatOnlyResemble(name);
  for (const auto& typed : resemblances) {
    KillProcessesByName(U16(typed));
    EXPECT_TRUE(target.IsRunning()) << "typed name number " << (&typed - resemblances.data());
  }
  KillProcessesByName(U16(name));
  EXPECT_TRUE(target.ExitedWith(0));
}

// Each run closes every handle it opened, whether it ends nothing or a match: a leak shows in
// the first run that leaks, as one more handle of this process in the system's list.
TEST(KillWindowsProcessesTest, RunsLeaveNoHandleOpen) {
  const std::wstring name = L"handles-" + WideUniqueSuffix() + L".exe";
  SleeperCopies copies;
  for (int run = 0; run < 3; ++run) {
    const std::size_t before = OpenHandleCount();
    KillProcessesByName(U16(L"no-such-" + name));
    EXPECT_EQ(OpenHandleCount(), before) << "after run " << run << ", which ended nothing";
  }
  for (int run = 0; run < 3; ++run) {
    ChildProcess& target = copies.Start(name);
    const std::size_t before = OpenHandleCount();
    KillProcessesByName(U16(name));
    EXPECT_TRUE(target.ExitedWith(0));
    EXPECT_EQ(OpenHandleCount(), before) << "after run " << run << ", which ended a match";
  }
}

}  // namespace
}  // namespace ruvex
