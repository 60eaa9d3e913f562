#include "own_folder.h"

#include <windows.h>

#include <string>

namespace ruvex::testing_support {

std::filesystem::path OwnFolder() {
  // The buffer grows until the whole path fits: a path may be longer than MAX_PATH.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path{path}.parent_path();
    }
    path.resize(path.size() * 2);
  }
}

std::filesystem::path SleeperProgram() { return OwnFolder() / L"ruvex_sleeper.exe"; }

}  // namespace ruvex::testing_support
