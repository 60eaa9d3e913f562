// The kill command with the real Win32 process services, against copies of the sleeper program
// that this test starts under names no other program has.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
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

// Letter case as user32's CharLowerBuffW maps it: one letter for one, whatever stands around it,
// and only the letters its table lowers. These rows are Wine's table: Windows' own is not checked.
struct LetterCase {
  const char* what;
  const wchar_t* stem;   // the file is named stem + suffix + ".exe"
  const wchar_t* typed;  // the typed name is typed + suffix + typedExtension
  const wchar_t* typedExtension;
  bool ends;

  friend void PrintTo(const LetterCase& row, std::ostream* out) { *out << row.what; }
};

class LetterCaseTest : public testing::TestWithParam<LetterCase> {};

// A row that ends nothing then ends its process by the file's own name, so that it cannot pass
// by a name that the system lists otherwise.
TEST_P(LetterCaseTest, EndsAProcessOnlyWhereBothNamesLowerToTheSame) {
  const LetterCase& row = GetParam();
  const std::wstring suffix = WideUniqueSuffix();
  const std::wstring name = row.stem + suffix + L".exe";
  SleeperCopies copies;
  ChildProcess& target = copies.Start(name);

  KillProcessesByName(U16(row.typed + suffix + row.typedExtension));

  if (row.ends) {
    EXPECT_TRUE(target.ExitedWith(0));
  } else {
    EXPECT_TRUE(target.IsRunning());
    KillProcessesByName(U16(name));
    EXPECT_TRUE(target.ExitedWith(0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LetterCaseTest,
    testing::Values(
        LetterCase{"ΚΌΣΜΟΣ by κόσμοσ: Σ is σ wherever it stands",
                   L"\u039A\u038C\u03A3\u039C\u039F\u03A3-",
                   L"\u03BA\u03CC\u03C3\u03BC\u03BF\u03C3-", L".exe", true},
        LetterCase{"ΚΌΣΜΟς by κόσμος: ς stays ς", L"\u039A\u038C\u03A3\u039C\u039F\u03C2-",
                   L"\u03BA\u03CC\u03C3\u03BC\u03BF\u03C2-", L".EXE", true},
        LetterCase{"ΚΌΣΜΟΣ not by κόσμος: ς is no σ", L"\u039A\u038C\u03A3\u039C\u039F\u03A3-",
                   L"\u03BA\u03CC\u03C3\u03BC\u03BF\u03C2-", L".exe", false},
        LetterCase{"STRAẞE not by straße: ẞ is not lowered", L"STRA\u1E9EE-", L"stra\u00DFe-",
                   L".exe", false},
        LetterCase{"the Kelvin sign not by k: it is not lowered", L"\u212Atool-", L"ktool-",
                   L".exe", false},
        LetterCase{"ILIK not by ılık: I is i, and ı is no i", L"ILIK-", L"\u0131l\u0131k-", L".exe",
                   false},
        LetterCase{"miſs not by MISS: ſ is no s", L"mi\u017Fs-", L"MISS-", L".EXE", false},
        LetterCase{"µtool not by ΜTOOL: the micro sign is no Greek μ", L"\u00B5tool-",
                   L"\u039CTOOL-", L".EXE", false}));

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
