#include "own_display.h"

#include <stdlib.h>

#include "child_process.h"
#include "own_folder.h"

namespace ruvex::testing_support {
namespace {

std::string Xvfb() { return OwnFolder() / "xvfb"; }

}  // namespace

OwnDisplay::OwnDisplay() : file_(folder_.path() / "display") {
  Output({Xvfb(), "start", file_});
  const std::string name = Output({"cat", file_});
  ::setenv("DISPLAY", name.substr(0, name.find('\n')).c_str(), 1);
}

OwnDisplay::~OwnDisplay() { Output({Xvfb(), "stop", file_}); }

}  // namespace ruvex::testing_support
