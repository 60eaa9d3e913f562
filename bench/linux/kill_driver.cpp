// Ends every process of the name given, once, through the real Linux process services: what
// pressing KILL! does, without the window. With --when-told, it first says "ready" and waits
// for a line on its standard input, as the running window waits for the press. With
// --start-up-only, it starts as for a press and ends before the walk: what a run costs that a
// press in the running window does not.
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "kill_processes_by_name.h"
#include "process_services.h"
#include "utf8_to_utf16.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view{argv[1]} == "--start-up-only") {
    std::u16string name = u"start-up";
    ruvex::process_services::LowerCase(name);  // lowers the typed name, as a press does first
    return 0;
  }
  if (argc < 2 || argc > 3 || (argc == 3 && std::string_view{argv[2]} != "--when-told")) {
    std::cerr << "usage: ruvex_bench_kill NAME [--when-told] | --start-up-only\n";
    return 2;
  }
  if (argc == 3) {
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
  }
  ruvex::KillProcessesByName(ruvex::linux_proc::Utf8ToUtf16(argv[1], SIZE_MAX));
  return 0;
}
