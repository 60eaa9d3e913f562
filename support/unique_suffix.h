// Names that no other program here has, for the processes that tests and benchmarks start and
// then end by name.
#pragma once

#include <string>

namespace ruvex::testing_support {

// Five random hex digits. Tests count on the length: "x) (y-" + suffix + ".bin", for one, is
// exactly 15 bytes, as long as a kernel name can be.
std::string UniqueSuffix();

// UniqueSuffix(), for names in the wide-character API.
std::wstring WideUniqueSuffix();

}  // namespace ruvex::testing_support
