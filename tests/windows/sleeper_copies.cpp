/*
 * Runs copies of one program as child processes under file names the test chooses, and ends them
 * when their objects go. Start copies the program into the folder the first time a name is used,
 * then makes a Sleeper, whose constructor returns once the process shows up in a process snapshot
 * or the wait gives up. From then on the process handle alone tells whether it runs and how it
 * ended.
 */
#include "sleeper_copies.h"

// tlhelp32.h needs windows.h, which sleeper_copies.h includes first.
#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <filesystem>

#include "own_folder.h"
#include "unique_suffix.h"
#include "wait_until.h"

namespace ruvex {
namespace {

using win32::UniqueHandle;

constexpr DWORD kDeadlineMs = 10'000;

// Id and name must both match, the name case-sensitively: an entry that does not carry the file
// name yet counts as not listed.
bool IsListedAs(DWORD pid, const std::wstring& name) {
  const UniqueHandle snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
  if (!snapshot) {
    return false;
  }
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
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
  // A buffer of its own, because CreateProcessW may write to the command line; the quotes keep a
  // path with spaces in one argument.
  std::wstring commandLine = L"\"" + path + L"\"";
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info)) {
    ADD_FAILURE() << "cannot start a sleeper, error " << GetLastError();
    // process_ stays empty and id_ zero, which the destructor allows for.
    return;
  }
  const UniqueHandle thread{info.hThread};
  process_ = UniqueHandle{info.hProcess};
  id_ = info.dwProcessId;
  // A new process is listed under its file name once Wine has loaded it.
  const std::wstring name = path.substr(path.rfind(L'\\') + 1);
  if (!testing_support::WaitUntil([&] { return IsListedAs(id_, name); })) {
    ADD_FAILURE() << "the sleeper never showed up";
  }
}

Sleeper::~Sleeper() {
  if (process_) {
    TerminateProcess(process_.get(), 99);
    // TerminateProcess does not wait for the end, and a running program's file cannot be deleted
    // with its folder.
    WaitForSingleObject(process_.get(), kDeadlineMs);
  }
}

bool Sleeper::EndedWithExitCodeZero() const {
  DWORD code = 1;
  // The wait comes first: the exit code means something only once the process has ended. One still
  // running at the deadline gives false.
  return WaitForSingleObject(process_.get(), kDeadlineMs) == WAIT_OBJECT_0 &&
         GetExitCodeProcess(process_.get(), &code) && code == 0;
}

bool Sleeper::IsRunning() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

const Sleeper& SleeperCopies::Start(const std::wstring& name) {
  const std::filesystem::path path = folder_.path() / name;
  if (!std::filesystem::exists(path)) {
    folder_.Copy(testing_support::SleeperProgram(), name);
  }
  // Held by pointer, so the reference returned stays valid when the vector grows.
  return *running_.emplace_back(std::make_unique<Sleeper>(path));
}

}  // namespace ruvex
