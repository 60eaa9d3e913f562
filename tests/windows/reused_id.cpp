#include "reused_id.h"

#include <windows.h>

#include <chrono>
#include <vector>

#include "unique_handle.h"
#include "wait_until.h"

namespace ruvex {
namespace {

using testing_support::ChildProcess;
using testing_support::kWaitDeadline;
using testing_support::WaitUntil;
using win32::UniqueHandle;
using Clock = std::chrono::steady_clock;

constexpr SIZE_T kStackSize = 64 * 1024;  // hundreds of threads run at once: they need little
const auto kWaitMilliseconds = static_cast<DWORD>(
    std::chrono::duration_cast<std::chrono::milliseconds>(kWaitDeadline).count());

constexpr testing_support::Polling kOften{.every = std::chrono::milliseconds{1}};

DWORD WINAPI Return(void* /*unused*/) { return 0; }

bool IsFree(DWORD id) {
  const UniqueHandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)};
  const UniqueHandle thread{OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, id)};
  return !process && !thread;
}

// A thread of this process, made only to be handed the next id. It starts held, so that the id is
// freed when the holder says: as the holder goes, or at Free.
class IdHolder {
 public:
  IdHolder()
      : thread_(CreateThread(nullptr, kStackSize, Return, nullptr,
                             CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, &id_)) {}
  IdHolder(const IdHolder&) = delete;
  IdHolder& operator=(const IdHolder&) = delete;
  ~IdHolder() {
    if (thread_) ResumeThread(thread_.get());
  }

  bool held() const { return static_cast<bool>(thread_); }
  DWORD id() const { return id_; }

  // Lets the thread end, and waits until its id is free.
  bool Free() {
    if (!thread_ || ResumeThread(thread_.get()) == static_cast<DWORD>(-1) ||
        WaitForSingleObject(thread_.get(), kWaitMilliseconds) != WAIT_OBJECT_0) {
      return false;
    }
    thread_ = UniqueHandle{};
    return WaitUntil([this] { return IsFree(id_); }, kOften);
  }

 private:
  DWORD id_ = 0;  // before thread_, whose making fills it in
  UniqueHandle thread_;
};

// Hands out ids, to threads that end at once, until `stop` is handed out: true then, false if
// `lost` is handed out first, or a thread cannot be made, or the deadline passes.
bool HandOutUntil(DWORD stop, DWORD lost, Clock::time_point deadline) {
  for (;;) {
    const IdHolder holder;
    if (!holder.held() || holder.id() == lost || Clock::now() > deadline) {
      return false;
    }
    if (holder.id() == stop) {
      return true;
    }
  }
}

}  // namespace

// Wine frees a process's id only half a second after the process has ended, and other ids go free
// meanwhile: where the listed id stands among the freed ones is not known. So ids are handed out
// to threads of this process until one of them gets it; that thread holds it while the others
// end, and frees it just after one more thread frees its own. Ids are handed out again until that
// one comes: the listed id is next, and goes to the program. Each pass hands out every id freed
// before, some hundreds.
std::optional<ChildProcess> StartOnTheIdOf(ChildProcess listed,
                                           const std::filesystem::path& program) {
  const DWORD listedId = listed.id();
  {
    const ChildProcess gone{std::move(listed)};  // ends it, and closes its handles
  }
  const auto deadline = Clock::now() + kPlacingDeadline;
  if (!WaitUntil([listedId] { return IsFree(listedId); }, kOften)) {
    return std::nullopt;
  }
  std::vector<DWORD> handedOut;
  std::optional<IdHolder> wanted;
  for (wanted.emplace(); wanted->id() != listedId; wanted.emplace()) {
    if (!wanted->held() || Clock::now() > deadline) {
      return std::nullopt;
    }
    handedOut.push_back(wanted->id());
  }
  // Every id handed out is freed before the one that is to come just before the wanted id.
  const auto everyOneFree = [&handedOut] {
    std::erase_if(handedOut, IsFree);
    return handedOut.empty();
  };
  if (!WaitUntil(everyOneFree, kOften)) {
    return std::nullopt;
  }
  IdHolder before;
  if (!before.held() || !before.Free() || !wanted->Free() ||
      !HandOutUntil(before.id(), listedId, deadline)) {
    return std::nullopt;
  }
  ChildProcess successor{program};
  if (successor.id() != listedId) {
    return std::nullopt;
  }
  return successor;
}

}  // namespace ruvex
