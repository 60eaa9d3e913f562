#include "open_handles.h"

#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// ntdll's, declared here with the class as a number: winternl.h's enumeration lacks this one.
extern "C" __declspec(dllimport) LONG WINAPI
    NtQuerySystemInformation(ULONG informationClass, void* information, ULONG length,
                             ULONG* written);

namespace ruvex {
namespace {

// The records of SystemExtendedHandleInformation, as ntdll fills them.
struct HandleEntry {
  void* object;
  ULONG_PTR processId;
  ULONG_PTR handle;
  ULONG grantedAccess;
  USHORT creatorBackTraceIndex;
  USHORT objectTypeIndex;
  ULONG attributes;
  ULONG reserved;
};
struct HandleListHeader {  // the entries follow it
  ULONG_PTR count;
  ULONG_PTR reserved;
};
constexpr ULONG kSystemExtendedHandleInformation = 64;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

}  // namespace

std::size_t OpenHandleCount() {
  // The list grows between a call that sizes it and the next: asked again with room to spare.
  std::vector<std::uint64_t> buffer(1 << 14);
  for (;;) {
    ULONG size = 0;
    const auto bytes = static_cast<ULONG>(buffer.size() * sizeof buffer[0]);
    const LONG status =
        NtQuerySystemInformation(kSystemExtendedHandleInformation, buffer.data(), bytes, &size);
    if (status == kInfoLengthMismatch) {
      buffer.resize(buffer.size() * 2 + size / sizeof buffer[0]);
      continue;
    }
    if (status != 0) {
      throw std::runtime_error("the system's handle list cannot be read, status " +
                               std::to_string(static_cast<unsigned long>(status)));
    }
    const auto& header = *reinterpret_cast<const HandleListHeader*>(buffer.data());
    if (header.count > (bytes - sizeof header) / sizeof(HandleEntry)) {
      throw std::runtime_error("the system's handle list is longer than its buffer");
    }
    const auto* const entries = reinterpret_cast<const HandleEntry*>(&header + 1);
    const ULONG_PTR self = GetCurrentProcessId();
    std::size_t count = 0;
    for (ULONG_PTR i = 0; i < header.count; ++i) {
      count += entries[i].processId == self ? 1 : 0;
    }
    return count;
  }
}

}  // namespace ruvex
