// Copies of the sleeper program, started under names no other program has, for tests that end
// processes by name.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "unique_handle.h"

namespace ruvex {

// UniqueSuffix(), for names in the wide-character API.
std::wstring WideUniqueSuffix();

// One running copy of the sleeper. Ended when the test is over, if the test did not end it.
class Sleeper {
 public:
  explicit Sleeper(const std::wstring& path);
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;
  ~Sleeper();

  DWORD id() const { return id_; }
  bool EndedWithExitCodeZero() const;
  bool IsRunning() const;

 private:
  win32::UniqueHandle process_;
  DWORD id_ = 0;
};

// Copies of the sleeper under chosen names, in a folder of their own.
class SleeperCopies {
 public:
  // Starts a copy named `name`, the copy made first if there is none by that name yet.
  const Sleeper& Start(const std::wstring& name);

 private:
  testing_support::TempFolder folder_;
  std::vector<std::unique_ptr<Sleeper>> running_;  // ended before their folder goes
};

}  // namespace ruvex
