// The process services over kernel32's tool-help and process functions, wide-character variants
// throughout.
#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <utility>

#include "listed_process.h"
#include "unique_handle.h"
#include "win32_processes.h"

namespace ruvex::process_services {

static_assert(sizeof(char16_t) == sizeof(wchar_t));
static_assert(sizeof(PROCESSENTRY32W) == (sizeof(void*) == 4 ? 556 : 568));

using win32::OwnedUnlessInvalid;
using win32::UniqueHandle;

struct OwnedProcess::Native {
  UniqueHandle process;
};

void OwnedProcess::NativeDeleter::operator()(Native* native) const noexcept { delete native; }

void OwnedProcess::EndAtOnce() { TerminateProcess(native_->process.get(), 0); }

namespace {

std::optional<OwnedProcess> Owned(UniqueHandle process) {
  if (!process) {
    return std::nullopt;
  }
  return OwnedProcess{std::unique_ptr<OwnedProcess::Native, OwnedProcess::NativeDeleter>{
      new OwnedProcess::Native{std::move(process)}}};
}

// The file name, without its folder, of the image the process runs; nothing when it cannot be
// asked. Image paths can be longer than MAX_PATH: then it asks again with room for the longest.
std::optional<std::u16string> ImageFileName(HANDLE process) {
  std::array<wchar_t, MAX_PATH> shortPath;
  std::wstring longPath;
  wchar_t* path = shortPath.data();
  DWORD size = static_cast<DWORD>(shortPath.size());
  if (!QueryFullProcessImageNameW(process, 0, path, &size)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      return std::nullopt;
    }
    longPath.resize(32'768);
    path = longPath.data();
    size = static_cast<DWORD>(longPath.size());
    if (!QueryFullProcessImageNameW(process, 0, path, &size)) {
      return std::nullopt;
    }
  }
  const std::wstring_view full{path, size};
  const std::wstring_view file = full.substr(full.find_last_of(L"\\/") + 1);
  return std::u16string{file.begin(), file.end()};
}

// When the process was created; nothing when it cannot be asked.
std::optional<SystemTime> CreationTime(HANDLE process) {
  FILETIME creation;
  FILETIME exit;
  FILETIME kernel;
  FILETIME user;
  if (!GetProcessTimes(process, &creation, &exit, &kernel, &user)) {
    return std::nullopt;
  }
  return ToSystemTime(creation);
}

}  // namespace

std::u16string_view EntryName(const PROCESSENTRY32W& entry) {
  const auto* const end = std::find(std::begin(entry.szExeFile), std::end(entry.szExeFile), L'\0');
  return {reinterpret_cast<const char16_t*>(entry.szExeFile),
          static_cast<std::size_t>(end - std::begin(entry.szExeFile))};
}

std::optional<OwnedProcess> OpenToTerminate(ProcessId id, std::u16string_view name,
                                            SystemTime snapshotTime) {
  UniqueHandle process{
      OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)};
  if (!process) {
    return GetLastError() == ERROR_ACCESS_DENIED
               ? Owned(UniqueHandle{OpenProcess(PROCESS_TERMINATE, FALSE, id)})
               : std::nullopt;
  }
  FoundProcess found;
  found.creationTime = CreationTime(process.get());
  found.readAt = SystemTimeNow();
  const auto image = ImageFileName(process.get());
  if (image) {
    found.imageFileName = *image;
  }
  if (!IsListedProcess(found, name, snapshotTime)) {
    return std::nullopt;
  }
  return Owned(std::move(process));
}

struct ProcessSnapshot::Native {
  SystemTime time = SystemTimeNow();  // noted first: the members are made in this order
  UniqueHandle snapshot = OwnedUnlessInvalid(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};  // one record, refilled for each entry

  std::optional<ProcessEntry> Entry(BOOL filled) const {
    if (!filled) {
      return std::nullopt;
    }
    return ProcessEntry{entry.th32ProcessID, EntryName(entry)};
  }
};

void ProcessSnapshot::NativeDeleter::operator()(Native* native) const noexcept { delete native; }

// Every tool-help entry holds its whole name: there is nothing to spare.
ProcessSnapshot::ProcessSnapshot(std::u16string_view /*lowerTarget*/) : native_(new Native) {}

std::optional<ProcessEntry> ProcessSnapshot::First() {
  native_->entry.dwSize = sizeof native_->entry;
  return native_->Entry(Process32FirstW(native_->snapshot.get(), &native_->entry));
}

std::optional<ProcessEntry> ProcessSnapshot::Next() {
  return native_->Entry(Process32NextW(native_->snapshot.get(), &native_->entry));
}

std::optional<OwnedProcess> ProcessSnapshot::Open(const ProcessEntry& entry) {
  return OpenToTerminate(entry.id, entry.name, native_->time);
}

ProcessId CurrentProcessId() { return GetCurrentProcessId(); }

}  // namespace ruvex::process_services
