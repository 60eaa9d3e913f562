// Copied under names of the benchmark's choosing: releases the named semaphore given, once, to
// tell that it runs, and then waits to be ended.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) {
    const HANDLE started = OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, argv[1]);
    if (started == nullptr) {
      return 1;
    }
    ReleaseSemaphore(started, 1, nullptr);
    CloseHandle(started);
  }
  for (;;) {
    Sleep(INFINITE);
  }
}
