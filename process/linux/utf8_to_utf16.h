#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ruvex::linux_proc {

// Decodes UTF-8 to UTF-16, never failing: each byte that is not part of a well-formed sequence
// becomes the lone surrogate U+DC00 plus its value, as some runtimes decode file names. No typed
// name holds one, and different bytes stay different: U+FFFD would make "tool-\xFF" and
// "tool-\xFE" one name, and the name of a file really called "tool-\uFFFD". The result is cut to
// at most `maxUnits` code units.
std::u16string Utf8ToUtf16(std::string_view bytes, std::size_t maxUnits);

// Whether `unit` is what Utf8ToUtf16 makes of a byte outside a well-formed sequence.
inline bool IsUndecodableByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

}  // namespace ruvex::linux_proc
