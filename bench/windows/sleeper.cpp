// Copied under names of the benchmark's choosing: releases the named semaphore given, once, to
// tell that it runs, and then waits to be ended.
#include <windows.h>

#include "unique_handle.h"

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) {
    const ruvex::win32::UniqueHandle started{
        OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, argv[1])};
    if (!started) {
      return 1;
    }
    ReleaseSemaphore(started.get(), 1, nullptr);
  }
  for (;;) {
    Sleep(INFINITE);
  }
}
