// The Win32 process services' own pieces: the name of a tool-help entry, and the open that checks
// which image a process runs and when it was created, so that an id handed out again since the
// snapshot is not ended.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "child_process.h"
#include "own_folder.h"
#include "reused_id.h"
#include "sleeper_copies.h"
#include "temp_folder.h"
#include "unique_suffix.h"
#include "win32_processes.h"

namespace ruvex::process_services {
namespace {

using testing_support::ChildProcess;
using testing_support::SleeperCopies;
using testing_support::SleeperProgram;
using testing_support::TempFolder;
using testing_support::WideUniqueSuffix;

std::u16string U16(const std::wstring& text) { return {text.begin(), text.end()}; }

struct Record {
  std::wstring units;  // what fills szExeFile from its start; what follows is left as '#'
  std::size_t nameUnits;
};

class EntryNameTest : public testing::TestWithParam<Record> {};

TEST_P(EntryNameTest, IsTheUnitsBeforeTheFirstNulOrAllOfThem) {
  PROCESSENTRY32W entry{};
  std::fill(std::begin(entry.szExeFile), std::end(entry.szExeFile), L'#');
  GetParam().units.copy(entry.szExeFile, MAX_PATH);
  EXPECT_EQ(EntryName(entry), U16(GetParam().units.substr(0, GetParam().nameUnits)));
}

INSTANTIATE_TEST_SUITE_P(HandFilled, EntryNameTest,
                         testing::Values(Record{std::wstring(L"notepad.exe\0", 12), 11},
                                         Record{std::wstring(L"\0", 1), 0},
                                         Record{std::wstring(L"a\0b.exe\0", 8), 1},
                                         Record{std::wstring(259, L'x') + L'\0', 259},
                                         Record{std::wstring(260, L'x'), 260}));

TEST(OpenToTerminateTest, OpensOnlyAProcessThatRunsTheImageOfTheGivenName) {
  const std::wstring suffix = WideUniqueSuffix();
  SleeperCopies copies;
  ChildProcess& sleeper = copies.Start(L"reused-" + suffix + L".exe");
  const SystemTime snapshotTime = SystemTimeNow();

  // What a snapshot listed under this id before the id was given to the sleeper.
  EXPECT_FALSE(OpenToTerminate(sleeper.id(), U16(L"earlier-" + suffix + L".exe"), snapshotTime));
  EXPECT_TRUE(sleeper.IsRunning());

  auto process = OpenToTerminate(sleeper.id(), U16(L"REUSED-" + suffix + L".EXE"), snapshotTime);
  ASSERT_TRUE(process);
  process->EndAtOnce();
  EXPECT_TRUE(sleeper.ExitedWith(0));
}

TEST(OpenToTerminateTest, RefusesANewProcessOfTheListedProgramOnTheListedId) {
  const std::wstring name = L"reused-" + WideUniqueSuffix() + L".exe";
  const TempFolder folder;
  const auto program = folder.Copy(SleeperProgram(), name);
  // Another process may take the freed id first: then the program tries again on a new one.
  ProcessId id = 0;
  SystemTime snapshotTime{};
  const auto placed = [&]() -> std::optional<ChildProcess> {
    for (int attempt = 0; attempt < 3; ++attempt) {
      ChildProcess listed{program};
      id = listed.id();
      snapshotTime = SystemTimeNow();  // a press notes it, and lists `listed`
      if (auto successor = StartOnTheIdOf(std::move(listed), program)) return successor;
    }
    return std::nullopt;
  };
  auto successor = placed();
  ASSERT_TRUE(successor) << "in 3 tries, no new process of the program got the id of the last";
  EXPECT_FALSE(OpenToTerminate(id, U16(name), snapshotTime));
  EXPECT_TRUE(successor->IsRunning());

  // A press begun now lists it.
  auto process = OpenToTerminate(id, U16(name), SystemTimeNow());
  ASSERT_TRUE(process);
  process->EndAtOnce();
  EXPECT_TRUE(successor->ExitedWith(0));
}

}  // namespace
}  // namespace ruvex::process_services
