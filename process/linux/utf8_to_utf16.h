#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ruvex::linux_proc {

// Decodes UTF-8 to UTF-16 and never fails: a byte outside a well-formed sequence becomes the
// lone surrogate U+DC00 plus its value, which no typed name holds. Unlike U+FFFD, that keeps
// different bytes apart: "tool-\xFF" is neither "tool-\xFE" nor a file named "tool-\uFFFD".
// The result is cut to `maxUnits` code units. It goes into `out`, in place of what `out` held, so
// that a walk reuses one string's room for every name.
void Utf8ToUtf16(std::string_view bytes, std::size_t maxUnits, std::u16string& out);

inline std::u16string Utf8ToUtf16(std::string_view bytes, std::size_t maxUnits) {
  std::u16string out;
  Utf8ToUtf16(bytes, maxUnits, out);
  return out;
}

// Whether `unit` is what Utf8ToUtf16 makes of a byte outside a well-formed sequence.
inline bool IsUndecodableByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

}  // namespace ruvex::linux_proc
