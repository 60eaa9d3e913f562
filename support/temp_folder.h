// A temporary folder of the caller's own, for the programs it copies under names of its choosing
// and the files it writes for them.
#pragma once

#include <filesystem>
#include <string>

namespace ruvex::testing_support {

// A new folder in the system's temporary folder, removed with all it holds when it goes out of
// scope.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& path() const { return path_; }
  // Copies `program` into the folder as `name`, runnable, and returns the copy's path.
  std::filesystem::path Copy(const std::filesystem::path& program,
                             const std::filesystem::path& name) const;
  // Writes `text` into the folder as the file `name`, runnable, and returns its path.
  std::filesystem::path Write(const std::filesystem::path& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

}  // namespace ruvex::testing_support
