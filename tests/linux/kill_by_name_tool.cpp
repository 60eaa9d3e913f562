// Started with a name, it waits for one line on standard input and then ends every process of
// that name; started without one, it just waits to be ended. Copied under a name of its own, it
// shows what happens when the kill command's own executable is the one named.
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "kill_processes_by_name.h"
#include "utf8_to_utf16.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    for (;;) {
      ::pause();
    }
  }
  std::string go;
  std::getline(std::cin, go);
  ruvex::KillProcessesByName(ruvex::linux_proc::Utf8ToUtf16(argv[1], SIZE_MAX));
  return 0;
}
