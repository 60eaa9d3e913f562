// Where the running program lies: the programs that tests and benchmarks start lie beside them.
#pragma once

#include <filesystem>

namespace ruvex::testing_support {

// The folder of the running program's own file.
std::filesystem::path OwnFolder();

// The sleeper program (sleeper/), which every build of tests or benchmarks puts beside them.
std::filesystem::path SleeperProgram();

}  // namespace ruvex::testing_support
