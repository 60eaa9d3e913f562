// Ends every process of the name given, once, through the real Win32 process services: what
// pressing KILL! does, without the window.
#include <string>

#include "kill_processes_by_name.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    return 2;
  }
  // wchar_t is UTF-16 on Windows, as char16_t is.
  ruvex::KillProcessesByName(reinterpret_cast<const char16_t*>(argv[1]));
  return 0;
}
