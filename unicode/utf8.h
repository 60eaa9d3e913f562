// UTF-8 decoding by Unicode's table of well-formed byte sequences, one sequence at a time, so
// that each caller chooses what an ill-formed one becomes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ruvex::unicode {

struct Utf8Sequence {
  // The bytes it takes, one at least. An ill-formed sequence takes its maximal subpart: the
  // longest run of bytes that could still have begun a well-formed sequence, as U+FFFD
  // replacement by maximal subparts counts them.
  std::size_t length = 1;
  std::optional<char32_t> codePoint;  // none when the sequence is ill-formed
};

// The sequence that starts at bytes[at], which must lie inside the bytes.
Utf8Sequence DecodeUtf8(std::string_view bytes, std::size_t at);

// Appends a code point as one UTF-16 unit or a surrogate pair.
void AppendUtf16(char32_t codePoint, std::u16string& out);

}  // namespace ruvex::unicode
