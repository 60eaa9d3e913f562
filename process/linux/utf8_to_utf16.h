#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ruvex::linux_proc {

// Decodes UTF-8 to UTF-16, never failing: each maximal ill-formed subsequence becomes one
// U+FFFD, as Unicode recommends. The result is cut to at most `maxUnits` code units.
std::u16string Utf8ToUtf16(std::string_view bytes, std::size_t maxUnits);

}  // namespace ruvex::linux_proc
