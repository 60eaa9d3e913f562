/*
 * Quotes an argument so that the usual Windows splitting gives it back unchanged.
 */
#include "command_line.h"

namespace ruvex::testing_support {

std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
    } else {
      if (c == L'"') {
        // Doubles the backslashes just copied and escapes the quote itself.
        quoted.append(backslashes + 1, L'\\');
      }
      backslashes = 0;
    }
    quoted += c;
  }
  // Doubled, lest they escape the closing quote.
  quoted.append(backslashes, L'\\');
  return quoted + L'"';
}

}  // namespace ruvex::testing_support
