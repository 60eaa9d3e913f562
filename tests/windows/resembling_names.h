// Names that only resemble a program's file name: typed, directly into the kill command or into
// the window, none of them may end the program.
#pragma once

#include <string>
#include <vector>

namespace ruvex {

// Empty, cut, padded, a path, another word before it, wildcards and lone surrogates, for the
// file name `name`, which ends in ".exe".
std::vector<std::wstring> NamesThatOnlyResemble(const std::wstring& name);

}  // namespace ruvex
