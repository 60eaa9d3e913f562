// glibc's simple lower-case mapping in its C.UTF-8 locale: all of Unicode, one character at a
// time, the same whatever locale the user runs under. A surrogate pair is mapped as the code
// point it encodes. The mapping is taken from glibc when the program is built (the runs that
// ruvex_lower_case_runs writes), so a press loads nothing for it and no shortage can change it.
// ASCII, as most names are throughout, is lowered without a look-up.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "process_services.h"

namespace ruvex::process_services {
namespace {

// The characters from `first` to `last`, every one or every other one, that lower by `offset`.
struct LowerCaseRun {
  char32_t first;
  char32_t last;
  std::int32_t offset;
  bool everyOther;
};

// In order, none overlapping another.
constexpr LowerCaseRun kLowerCaseRuns[] = {
#include "lower_case_runs.inc"
};

char32_t Lower(char32_t character) {
  if (character < 0x80) {
    return character >= U'A' && character <= U'Z' ? character + (U'a' - U'A') : character;
  }
  const auto run = std::lower_bound(
      std::begin(kLowerCaseRuns), std::end(kLowerCaseRuns), character,
      [](const LowerCaseRun& candidate, char32_t wanted) { return candidate.last < wanted; });
  if (run == std::end(kLowerCaseRuns) || character < run->first ||
      (run->everyOther && (character - run->first) % 2 != 0)) {
    return character;
  }
  return character + static_cast<char32_t>(run->offset);
}

}  // namespace

void LowerCase(std::u16string& text) {
  char16_t* const units = text.data();
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char16_t unit = units[i];
    if (unit < 0x80) {
      units[i] = static_cast<char16_t>(Lower(unit));  // ASCII, as most names are throughout
      continue;
    }
    const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < size && units[i + 1] >= 0xDC00 &&
                      units[i + 1] <= 0xDFFF;
    if (!pair) {
      // A lone surrogate stays as it is, as a character that has no case.
      const char32_t lower = unit >= 0xD800 && unit <= 0xDFFF ? unit : Lower(unit);
      units[i] = lower <= 0xFFFF ? static_cast<char16_t>(lower) : unit;
      continue;
    }
    // A letter beyond the BMP, as the code point the pair encodes; its lower case is one too.
    const char32_t character =
        0x10000 + ((char32_t{unit} - 0xD800) << 10) + (units[i + 1] - 0xDC00);
    const char32_t lower = Lower(character);
    if (lower >= 0x10000) {
      units[i] = static_cast<char16_t>(0xD800 + ((lower - 0x10000) >> 10));
      units[i + 1] = static_cast<char16_t>(0xDC00 + ((lower - 0x10000) & 0x3FF));
    }
    ++i;
  }
}

}  // namespace ruvex::process_services
