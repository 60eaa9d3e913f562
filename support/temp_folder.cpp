/*
 * Makes a new folder under the system's temporary one, puts files into it and removes it with them
 * at the end. The constructor either leaves path_ naming a folder that it created or throws; Copy,
 * Write and the destructor build on that.
 */
#include "temp_folder.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "unique_suffix.h"

namespace ruvex::testing_support {
namespace {

constexpr int kNameTries = 100;

}  // namespace

TempFolder::TempFolder() {
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  // A name that is taken already, by whomever, is passed over: the folder is new, and ours.
  for (int tries = 0; path_.empty(); ++tries) {
    // Any failure to create counts as a taken name, so this bound also ends the loop where the
    // temporary folder cannot be written to.
    if (tries == kNameTries) throw std::runtime_error("cannot make a temporary folder");
    const std::filesystem::path candidate = temp / ("ruvex-" + UniqueSuffix());
    std::error_code taken;
    if (std::filesystem::create_directory(candidate, taken)) path_ = candidate;
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
}

TempFolder::~TempFolder() {
  // Taking the error code keeps remove_all from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Copy(const std::filesystem::path& program,
                                       const std::filesystem::path& name) const {
  std::filesystem::path copy = path_ / name;
  std::filesystem::copy_file(program, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  return copy;
}

std::filesystem::path TempFolder::Write(const std::filesystem::path& name,
                                        const std::string& text) const {
  std::filesystem::path file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out << text;
  // Closing flushes the buffer, so the check after it also catches a write that fails late.
  out.close();
  if (!out) throw std::runtime_error("cannot write a file in the temporary folder");
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  return file;
}

}  // namespace ruvex::testing_support
