// Command lines for the processes that tests and benchmarks start on Windows, where a child gets
// one string and splits it into its arguments itself.
#pragma once

#include <string>

namespace ruvex::testing_support {

// One argument of a command line, quoted the way programs split command lines.
std::wstring Quoted(const std::wstring& argument);

}  // namespace ruvex::testing_support
