/*
 * Turns UTF-8 into code points and code points into UTF-16. The lead byte fixes the sequence's
 * length and the range of its second byte; the loop then checks each further byte and adds its six
 * bits. Every result takes at least one byte, so a caller that advances by the length gets to the
 * end of any input.
 */
#include "utf8.h"

#include <cstdint>

namespace ruvex::unicode {
namespace {

struct LeadByte {
  std::size_t length;  // 0 when the byte cannot start a sequence
  std::uint8_t secondMin;
  std::uint8_t secondMax;
};

// Unicode's table 3-7: the second byte's range excludes overlong forms, surrogates and code
// points past U+10FFFF; every later byte is 0x80 to 0xBF.
LeadByte Classify(std::uint8_t byte) {
  // 0xC0 and 0xC1 could only begin overlong forms: like stray continuation bytes, they fall
  // through to length 0.
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  // Tested before the wider range below, which also contains 0xED.
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

Utf8Sequence DecodeUtf8(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(bytes[at]);
  if (lead < 0x80) return {1, lead};
  const LeadByte kind = Classify(lead);
  if (kind.length == 0) return {1, std::nullopt};
  // Keeps the lead byte's payload bits. For E2 82 AC the mask is 0x0F, leaving 2; the later bytes
  // make it 0x82, then 0x20AC.
  char32_t codePoint = lead & (0x7Fu >> kind.length);
  std::size_t taken = 1;
  for (; taken < kind.length; ++taken) {
    if (at + taken >= bytes.size()) return {taken, std::nullopt};
    const auto next = static_cast<std::uint8_t>(bytes[at + taken]);
    const bool second = taken == 1;
    if (next < (second ? kind.secondMin : 0x80) || next > (second ? kind.secondMax : 0xBF)) {
      // The offending byte is not taken: E2 82 41 gives length 2, and 41 is decoded afresh by the
      // next call.
      return {taken, std::nullopt};
    }
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  return {taken, codePoint};
}

void AppendUtf16(char32_t codePoint, std::u16string& out) {
  if (codePoint < 0x10000) {
    out += static_cast<char16_t>(codePoint);
    return;
  }
  // For U+1F600 the offset is 0xF600, which gives the units D83D and DE00. Code points up to
  // U+10FFFF leave 20 bits, ten for each unit.
  const char32_t offset = codePoint - 0x10000;
  out += static_cast<char16_t>(0xD800 + (offset >> 10));
  out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
}

}  // namespace ruvex::unicode
