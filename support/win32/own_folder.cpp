#include "own_folder.h"

#include <windows.h>

#include <string>

namespace ruvex::testing_support {

std::filesystem::path OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return std::filesystem::path{path}.parent_path();
}

}  // namespace ruvex::testing_support
