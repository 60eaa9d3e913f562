// The kill command with the real Win32 process services, against copies of a sleeper program
// that this test starts under names no other program has.
#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kill_processes_by_name.h"

namespace ruvex {
namespace {

constexpr DWORD kDeadlineMs = 10'000;

std::wstring UniqueSuffix() {
  std::random_device random;
  wchar_t text[16];
  swprintf(text, 16, L"%05x", random() & 0xFFFFF);
  return text;
}

std::wstring Folder(const std::wstring& path) { return path.substr(0, path.rfind(L'\\') + 1); }

std::wstring OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return Folder(path);
}

std::u16string U16(const std::wstring& text) { return {text.begin(), text.end()}; }

bool IsListedAs(DWORD pid, const std::wstring& name) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return false;
  }
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool listed = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !listed;
       more = Process32NextW(snapshot, &entry)) {
    listed = entry.th32ProcessID == pid && name == entry.szExeFile;
  }
  CloseHandle(snapshot);
  return listed;
}

// One running copy of the sleeper. Ended when the test is over, if the test did not end it.
class Sleeper {
 public:
  explicit Sleeper(const std::wstring& path) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info_)) {
      ADD_FAILURE() << "cannot start a sleeper, error " << GetLastError();
      return;
    }
    // A new process is listed under its file name once Wine has loaded it.
    const std::wstring name = path.substr(path.rfind(L'\\') + 1);
    for (DWORD waited = 0; !IsListedAs(info_.dwProcessId, name); waited += 10) {
      if (waited > kDeadlineMs) {
        ADD_FAILURE() << "the sleeper never showed up";
        return;
      }
      Sleep(10);
    }
  }
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;
  ~Sleeper() {
    if (info_.hProcess != nullptr) {
      TerminateProcess(info_.hProcess, 99);
      WaitForSingleObject(info_.hProcess, kDeadlineMs);
      CloseHandle(info_.hProcess);
      CloseHandle(info_.hThread);
    }
  }

  bool EndedWithExitCodeZero() const {
    DWORD code = 1;
    return WaitForSingleObject(info_.hProcess, kDeadlineMs) == WAIT_OBJECT_0 &&
           GetExitCodeProcess(info_.hProcess, &code) && code == 0;
  }
  bool IsRunning() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

 private:
  PROCESS_INFORMATION info_{};
};

// Copies of the sleeper under chosen names, in a folder of their own.
class SleeperCopies {
 public:
  SleeperCopies() : folder_(TempFolder()) { CreateDirectoryW(folder_.c_str(), nullptr); }
  SleeperCopies(const SleeperCopies&) = delete;
  SleeperCopies& operator=(const SleeperCopies&) = delete;
  ~SleeperCopies() {
    running_.clear();
    for (const auto& path : files_) {
      DeleteFileW(path.c_str());
    }
    RemoveDirectoryW(folder_.c_str());
  }

  const Sleeper& Start(const std::wstring& name) {
    const std::wstring path = folder_ + name;
    if (CopyFileW((OwnFolder() + L"ruvex_test_sleeper.exe").c_str(), path.c_str(), FALSE)) {
      files_.push_back(path);
    }
    return *running_.emplace_back(std::make_unique<Sleeper>(path));
  }

 private:
  static std::wstring TempFolder() {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    return std::wstring{temp} + L"ruvex-test-" + UniqueSuffix() + L"\\";
  }

  std::wstring folder_;
  std::vector<std::wstring> files_;
  std::vector<std::unique_ptr<Sleeper>> running_;
};

struct Spelling {
  const wchar_t* stem;   // the file is named stem + suffix + ".exe"
  const wchar_t* typed;  // the typed name is typed + suffix + typedExtension
  const wchar_t* typedExtension;
};

class MatchingSpellingTest : public testing::TestWithParam<Spelling> {};

TEST_P(MatchingSpellingTest, EndsEveryMatchWithExitCodeZeroAndNothingElse) {
  const Spelling& spelling = GetParam();
  const std::wstring suffix = UniqueSuffix();
  SleeperCopies copies;
  const Sleeper& first = copies.Start(spelling.stem + suffix + L".exe");
  const Sleeper& other = copies.Start(L"other-" + suffix + L".exe");
  const Sleeper& second = copies.Start(spelling.stem + suffix + L".exe");

  KillProcessesByName(U16(spelling.typed + suffix + spelling.typedExtension));

  EXPECT_TRUE(first.EndedWithExitCodeZero());
  EXPECT_TRUE(second.EndedWithExitCodeZero());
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
  const std::wstring name = L"target-" + UniqueSuffix() + L".exe";
  SleeperCopies copies;
  const Sleeper& target = copies.Start(name);
  const std::wstring resemblances[] = {
      L"",
      name.substr(0, name.size() - 4),
      L" " + name,
      name + L" ",
      L"C:\\" + name,
      name.substr(0, name.size() - 1) + L"*",
  };
  for (const auto& typed : resemblances) {
    KillProcessesByName(U16(typed));
    EXPECT_TRUE(target.IsRunning()) << "typed name number " << (&typed - resemblances);
  }
  KillProcessesByName(U16(name));
  EXPECT_TRUE(target.EndedWithExitCodeZero());
}

}  // namespace
}  // namespace ruvex
