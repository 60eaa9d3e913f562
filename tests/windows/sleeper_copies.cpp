#include "sleeper_copies.h"

// tlhelp32.h needs windows.h, which sleeper_copies.h includes first.
#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <filesystem>

#include "own_folder.h"
#include "scoped_handle.h"
#include "unique_suffix.h"

namespace ruvex {
namespace {

using testing_support::ScopedHandle;

constexpr DWORD kDeadlineMs = 10'000;

bool IsListedAs(DWORD pid, const std::wstring& name) {
  const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (taken == INVALID_HANDLE_VALUE) {
    return false;
  }
  const ScopedHandle snapshot{taken};
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool listed = false;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more && !listed;
       more = Process32NextW(snapshot.get(), &entry)) {
    listed = entry.th32ProcessID == pid && name == entry.szExeFile;
  }
  return listed;
}

}  // namespace

std::wstring WideUniqueSuffix() {
  const std::string suffix = testing_support::UniqueSuffix();
  return {suffix.begin(), suffix.end()};  // hex digits: ASCII
}

Sleeper::Sleeper(const std::wstring& path) {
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

Sleeper::~Sleeper() {
  if (info_.hProcess != nullptr) {
    TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, kDeadlineMs);
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
  }
}

bool Sleeper::EndedWithExitCodeZero() const {
  DWORD code = 1;
  return WaitForSingleObject(info_.hProcess, kDeadlineMs) == WAIT_OBJECT_0 &&
         GetExitCodeProcess(info_.hProcess, &code) && code == 0;
}

bool Sleeper::IsRunning() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

const Sleeper& SleeperCopies::Start(const std::wstring& name) {
  const std::filesystem::path path = folder_.path() / name;
  if (!std::filesystem::exists(path)) {
    folder_.Copy(testing_support::OwnFolder() / L"ruvex_test_sleeper.exe", name);
  }
  return *running_.emplace_back(std::make_unique<Sleeper>(path));
}

}  // namespace ruvex
