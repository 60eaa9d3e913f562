// The sleeper's option on Windows:
//   --release=SEMAPHORE  it releases the named semaphore once, to tell that it runs
#include <windows.h>

#include <cstdlib>
#include <string>

#include "sleeper.h"
#include "unique_handle.h"

bool FollowPlatformOption(std::string_view option) {
  constexpr std::string_view kRelease = "--release=";
  if (!option.starts_with(kRelease)) {
    return false;
  }
  option.remove_prefix(kRelease.size());
  const std::wstring name(option.begin(), option.end());  // ASCII: a name of the starter's own
  const ruvex::win32::UniqueHandle started{
      OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, name.c_str())};
  if (!started || !ReleaseSemaphore(started.get(), 1, nullptr)) {
    std::exit(1);
  }
  return true;
}
