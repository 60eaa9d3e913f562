// Copies of the sleeper program, started under names no other program has, for tests that end
// processes by name.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace ruvex {

// Closes a Win32 handle when it goes out of scope.
struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using ScopedHandle = std::unique_ptr<void, HandleCloser>;

// Five random hex digits, to make a name that no other program here has.
std::wstring UniqueSuffix();

// The folder of the running test program, with a trailing backslash.
std::wstring OwnFolder();

// One running copy of the sleeper. Ended when the test is over, if the test did not end it.
class Sleeper {
 public:
  explicit Sleeper(const std::wstring& path);
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;
  ~Sleeper();

  DWORD id() const { return info_.dwProcessId; }
  bool EndedWithExitCodeZero() const;
  bool IsRunning() const;

 private:
  PROCESS_INFORMATION info_{};
};

// Copies of the sleeper under chosen names, in a folder of their own.
class SleeperCopies {
 public:
  SleeperCopies();
  SleeperCopies(const SleeperCopies&) = delete;
  SleeperCopies& operator=(const SleeperCopies&) = delete;
  ~SleeperCopies();

  const Sleeper& Start(const std::wstring& name);

 private:
  std::wstring folder_;
  std::vector<std::wstring> files_;
  std::vector<std::unique_ptr<Sleeper>> running_;
};

}  // namespace ruvex
