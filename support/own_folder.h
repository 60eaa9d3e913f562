// Where the running program lies: the programs that tests and benchmarks start lie beside them.
#pragma once

#include <filesystem>

namespace ruvex::testing_support {

// The folder of the running program's own file.
std::filesystem::path OwnFolder();

}  // namespace ruvex::testing_support
