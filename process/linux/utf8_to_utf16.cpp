#include "utf8_to_utf16.h"

#include <cstdint>

#include "utf8.h"

namespace ruvex::linux_proc {
namespace {

// An ill-formed byte 0xXY stands as the lone surrogate U+DCXY, which no well-formed text holds.
char16_t Undecodable(char byte) {
  return static_cast<char16_t>(0xDC00 + static_cast<std::uint8_t>(byte));
}

}  // namespace

void Utf8ToUtf16(std::string_view bytes, std::size_t maxUnits, std::u16string& out) {
  out.clear();
  out.reserve(bytes.size() < maxUnits ? bytes.size() : maxUnits);
  for (std::size_t at = 0; at < bytes.size() && out.size() < maxUnits;) {
    if (static_cast<std::uint8_t>(bytes[at]) < 0x80) {
      out += static_cast<char16_t>(bytes[at++]);  // ASCII, as most names are throughout
      continue;
    }
    const unicode::Utf8Sequence sequence = unicode::DecodeUtf8(bytes, at);
    if (sequence.codePoint) {
      unicode::AppendUtf16(*sequence.codePoint, out);
    } else {
      for (const char byte : bytes.substr(at, sequence.length)) {
        out.push_back(Undecodable(byte));
      }
    }
    at += sequence.length;
  }
  if (out.size() > maxUnits) {
    out.resize(maxUnits);  // a surrogate pair or a run of undecodable bytes straddled the limit
  }
}

}  // namespace ruvex::linux_proc
