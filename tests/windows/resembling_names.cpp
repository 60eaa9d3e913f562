/*
 * Derives the near misses from one name, which needs a hyphen for the shortened wildcard: without
 * one, that entry is just "*.exe".
 */
#include "resembling_names.h"

namespace ruvex {

std::vector<std::wstring> NamesThatOnlyResemble(const std::wstring& name) {
  return {
      L"",
      name.substr(0, name.size() - 4),
      L" " + name,
      name + L" ",
      L"C:\\" + name,
      L"kill " + name,
      L"*",
      L"?",
      name.substr(0, name.find(L'-') + 1) + L"*.exe",  // "target-*.exe" for "target-1a2b3.exe"
      name.substr(0, name.size() - 1) + L"*",
      L"\xD800" + name,
      name + L"\xDC00",
  };
}

}  // namespace ruvex
