// The lower-case mapping of user32, the one Windows applies to file names.
#include <windows.h>

#include <limits>

#include "process_services.h"

namespace ruvex::process_services {

void LowerCase(std::u16string& text) {
  constexpr std::size_t kMaxChunk = std::numeric_limits<DWORD>::max();
  auto* units = reinterpret_cast<wchar_t*>(text.data());
  for (std::size_t left = text.size(); left > 0;) {
    const std::size_t chunk = left < kMaxChunk ? left : kMaxChunk;
    CharLowerBuffW(units, static_cast<DWORD>(chunk));
    units += chunk;
    left -= chunk;
  }
}

}  // namespace ruvex::process_services
