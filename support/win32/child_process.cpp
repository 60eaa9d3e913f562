/*
 * Starts Windows processes and follows them through their handles. Both constructors build a
 * quoted command line and pass it to Native::Start, which sets up the streams, creates the process
 * and, if asked, waits for the process list to show it. The handle kept in Native then answers
 * whether the child runs, has ended, and with what code. Native's destructor ends a child that
 * still runs, also when Start throws after creating it, because native_ is complete by then.
 */
#include "child_process.h"

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <algorithm>
#include <stdexcept>

#include "command_line.h"
#include "unique_handle.h"
#include "wait_until.h"

namespace ruvex::testing_support {
namespace {

using Clock = std::chrono::steady_clock;
using win32::OwnedUnlessInvalid;
using win32::UniqueHandle;

DWORD MillisecondsUntil(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // A deadline that has passed gives 0, which makes a wait a mere check of the state.
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

// The first call only measures, the second converts. As the length is passed, no terminator is
// counted; an empty string measures 0 and stays empty.
std::wstring Widened(const std::string& utf8) {
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size,
                                                                nullptr, 0, nullptr, nullptr)),
                   '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                      nullptr, nullptr);
  return utf8;
}

// Opened once, for every child that it stands in for: an inheritable handle of the null device.
HANDLE Nul() {
  static const UniqueHandle nul = OwnedUnlessInvalid([] {
    // TRUE makes the handle inheritable, without which a child could not use it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
  }());
  return nul.get();
}

// Both id and name must match, the name with its case. A failed snapshot counts as not listed, so
// a polling caller simply asks again.
bool IsListedAs(DWORD pid, const std::wstring& name) {
  const UniqueHandle snapshot = OwnedUnlessInvalid(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) {
    return false;
  }
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  bool listed = false;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more && !listed;
       more = Process32NextW(snapshot.get(), &entry)) {
    listed = entry.th32ProcessID == pid && name == entry.szExeFile;
  }
  return listed;
}

}  // namespace

struct ChildProcess::Native {
  Native() = default;
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;
  ~Native() {
    if (process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process.get(), 1);
      // TerminateProcess returns before the process is gone. Its program file cannot be deleted
      // until then, which matters to a folder that is removed after its children.
      WaitForSingleObject(process.get(), MillisecondsUntil(Clock::now() + kWaitDeadline));
    }
  }

  void Start(const std::filesystem::path& program, std::wstring commandLine,
             const ChildOptions& options) {
    const Stream streams[] = {options.input, options.output, options.errors};
    if (options.cpu || std::ranges::find(streams, Stream::kPipe) != std::end(streams)) {
      throw std::invalid_argument("a Windows child takes neither a pipe nor a CPU");
    }
    const auto inherited = std::ranges::count(streams, Stream::kInherited);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The flag covers all three streams at once, so as soon as one is null the inherited ones must
    // be filled in too, from this process's own handles. With all three inherited, the startup
    // data stays plain and no handles are passed on.
    if (inherited < 3) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      const auto handle = [](Stream stream, DWORD own) {
        return stream == Stream::kNull ? Nul() : GetStdHandle(own);
      };
      startup.hStdInput = handle(options.input, STD_INPUT_HANDLE);
      startup.hStdOutput = handle(options.output, STD_OUTPUT_HANDLE);
      startup.hStdError = handle(options.errors, STD_ERROR_HANDLE);
    }
    // Without a folder, the program is the command line's first word, which CreateProcessW looks
    // for as a command. A console program with none of this console's streams gets no window.
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, hence a string of Start's own rather than a
    // constant one.
    if (!CreateProcessW(program.has_parent_path() ? program.c_str() : nullptr, commandLine.data(),
                        nullptr, nullptr, inherited < 3, inherited == 0 ? CREATE_NO_WINDOW : 0,
                        nullptr, nullptr, &startup, &info)) {
      throw std::runtime_error("cannot start a process, error " + std::to_string(GetLastError()));
    }
    // Only the process handle is kept; the thread's is closed on return.
    const UniqueHandle thread{info.hThread};
    process = UniqueHandle{info.hProcess};
    id = info.dwProcessId;
    // Wine lists a new process under its file name once it has loaded it. One that ends first
    // never ran as what the caller started.
    const std::wstring name = program.filename().wstring();
    bool ended = false;
    // The wait stops on either outcome, shown or ended, and `ended` tells them apart afterwards.
    // Without awaitShown nothing is polled and `ended` stays false.
    if (options.awaitShown && !WaitUntil([&] {
          ended = WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT;
          return ended || IsListedAs(id, name);
        })) {
      throw std::runtime_error(Utf8(name) + " never showed up in the process list");
    }
    if (ended) {
      throw std::runtime_error(Utf8(name) + " ended before it showed up in the process list");
    }
  }

  UniqueHandle process;
  DWORD id = 0;
};

// The arguments are the whole command line, with the program's name as the first; `program` is not
// added to them.
ChildProcess::ChildProcess(const std::filesystem::path& program, std::vector<std::string> arguments,
                           const ChildOptions& options)
    : native_(std::make_unique<Native>()) {
  std::wstring commandLine;
  for (const std::string& argument : arguments) {
    // Even an empty argument is quoted to two characters, so the line is empty only before the
    // first one: a b and c become "a b" "c".
    commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(Widened(argument));
  }
  native_->Start(program, std::move(commandLine), options);
}

ChildProcess::ChildProcess(const std::filesystem::path& program)
    : native_(std::make_unique<Native>()) {
  native_->Start(program, Quoted(program.wstring()), {});
}

// Defaulted here, where Native is a complete type, as is the destructor. A moved-from child has no
// native_, so its other methods must not be called.
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;

ChildProcess::~ChildProcess() = default;

std::uint32_t ChildProcess::id() const { return native_->id; }

bool ChildProcess::IsRunning() const {
  return WaitForSingleObject(native_->process.get(), 0) == WAIT_TIMEOUT;
}

bool ChildProcess::Ended(Clock::time_point deadline) {
  return WaitForSingleObject(native_->process.get(), MillisecondsUntil(deadline)) == WAIT_OBJECT_0;
}

bool ChildProcess::ExitedWith(int code) {
  DWORD exitCode = 0;
  // The end is awaited first, because a running process reports STILL_ACTIVE as its exit code.
  return Ended(Clock::now() + kWaitDeadline) &&
         GetExitCodeProcess(native_->process.get(), &exitCode) &&
         exitCode == static_cast<DWORD>(code);
}

}  // namespace ruvex::testing_support
