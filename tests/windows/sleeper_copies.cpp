#include "sleeper_copies.h"

// tlhelp32.h needs windows.h, which sleeper_copies.h includes first.
#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <random>

namespace ruvex {
namespace {

constexpr DWORD kDeadlineMs = 10'000;

std::wstring Folder(const std::wstring& path) { return path.substr(0, path.rfind(L'\\') + 1); }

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

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  return std::wstring{temp} + L"ruvex-test-" + UniqueSuffix() + L"\\";
}

}  // namespace

std::wstring UniqueSuffix() {
  std::random_device random;
  wchar_t text[16];
  swprintf(text, 16, L"%05x", random() & 0xFFFFF);
  return text;
}

std::wstring OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return Folder(path);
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

SleeperCopies::SleeperCopies() : folder_(TempFolder()) {
  CreateDirectoryW(folder_.c_str(), nullptr);
}

SleeperCopies::~SleeperCopies() {
  running_.clear();
  for (const auto& path : files_) {
    DeleteFileW(path.c_str());
  }
  RemoveDirectoryW(folder_.c_str());
}

const Sleeper& SleeperCopies::Start(const std::wstring& name) {
  const std::wstring path = folder_ + name;
  if (CopyFileW((OwnFolder() + L"ruvex_test_sleeper.exe").c_str(), path.c_str(), FALSE)) {
    files_.push_back(path);
  }
  return *running_.emplace_back(std::make_unique<Sleeper>(path));
}

}  // namespace ruvex
