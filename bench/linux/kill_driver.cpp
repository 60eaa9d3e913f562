// Ends every process of the name given, once, through the real Linux process services: what
// pressing KILL! does, without the window.
#include <cstdint>

#include "kill_processes_by_name.h"
#include "utf8_to_utf16.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  ruvex::KillProcessesByName(ruvex::linux_proc::Utf8ToUtf16(argv[1], SIZE_MAX));
  return 0;
}
