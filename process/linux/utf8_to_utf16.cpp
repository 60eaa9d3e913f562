#include "utf8_to_utf16.h"

#include <cstdint>

namespace ruvex::linux_proc {
namespace {

// An ill-formed byte 0xXY stands as the lone surrogate U+DCXY, which no well-formed text holds.
char16_t Undecodable(std::uint8_t byte) { return static_cast<char16_t>(0xDC00 + byte); }

struct LeadByte {
  int length;  // 0 when the byte cannot start a sequence
  std::uint8_t secondMin;
  std::uint8_t secondMax;
};

// The well-formed ranges of Unicode's table 3-7: the second byte's range excludes overlong
// forms, surrogates and code points past U+10FFFF.
LeadByte Classify(std::uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

void Append(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
  } else {
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view bytes, std::size_t maxUnits) {
  std::u16string out;
  out.reserve(bytes.size() < maxUnits ? bytes.size() : maxUnits);
  std::size_t i = 0;
  while (i < bytes.size() && out.size() < maxUnits) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    const LeadByte kind = Classify(lead);
    char32_t codePoint = lead & (0x7F >> kind.length);
    std::size_t taken = 1;
    for (; kind.length > 0 && taken < static_cast<std::size_t>(kind.length); ++taken) {
      if (i + taken >= bytes.size()) {
        break;
      }
      const auto next = static_cast<std::uint8_t>(bytes[i + taken]);
      const bool first = taken == 1;
      if (next < (first ? kind.secondMin : 0x80) || next > (first ? kind.secondMax : 0xBF)) {
        break;
      }
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (kind.length > 0 && taken == static_cast<std::size_t>(kind.length)) {
      Append(out, codePoint);
      i += taken;
    } else {
      out.push_back(Undecodable(lead));
      ++i;  // the bytes after it are decoded on their own
    }
  }
  if (out.size() > maxUnits) {
    out.resize(maxUnits);  // a surrogate pair straddled the limit
  }
  return out;
}

}  // namespace ruvex::linux_proc
