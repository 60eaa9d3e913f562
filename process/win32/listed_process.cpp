#include "listed_process.h"

#include <string>

#include "process_services.h"

namespace ruvex::process_services {
namespace {

using ReadClock = void(WINAPI*)(LPFILETIME);

// GetSystemTimePreciseAsFileTime where the system has it: Windows 8 and later, and Wine. Windows 7
// has only GetSystemTimeAsFileTime, the clock that it stamps creation times from.
ReadClock FinestClock() {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  const FARPROC precise =
      kernel32 != nullptr ? GetProcAddress(kernel32, "GetSystemTimePreciseAsFileTime") : nullptr;
  if (precise == nullptr) {
    return GetSystemTimeAsFileTime;
  }
  // FARPROC is any function; through void(*)() the cast says so to the compiler.
  return reinterpret_cast<ReadClock>(reinterpret_cast<void (*)()>(precise));
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  std::u16string lowerA{a};
  std::u16string lowerB{b};
  LowerCase(lowerA);
  LowerCase(lowerB);
  return lowerA == lowerB;
}

}  // namespace

SystemTime SystemTimeNow() {
  static const ReadClock readClock = FinestClock();
  FILETIME now;
  readClock(&now);
  return ToSystemTime(now);
}

// The note is read from the precise clock: a creation is stamped from the system clock no later
// than the precise clock reads at that moment, so a process created before the note never reads as
// later, whichever clock stamped it. A note from the coarse clock, which lags by up to a tick,
// would leave such a process running where creations are stamped finely: Wine's server stamps them
// by gettimeofday, and Wine's coarse clock is Linux's CLOCK_REALTIME_COARSE where that ticks every
// millisecond. Equal times count as before. What is left: where creations are stamped from the
// coarse clock, a process created after the note in the note's own tick (up to 15.6 ms on
// Windows) reads as before, and is ended if it took a listed id of its program; and a clock set
// back by D misorders a process created during the walk, or D before it in a span as long as the
// walk.
bool IsListedProcess(const FoundProcess& found, std::u16string_view entryName,
                     SystemTime snapshotTime) {
  if (found.creationTime && *found.creationTime > snapshotTime &&
      *found.creationTime <= found.readAt) {
    return false;
  }
  return !found.imageFileName || SameIgnoringCase(*found.imageFileName, entryName);
}

}  // namespace ruvex::process_services
