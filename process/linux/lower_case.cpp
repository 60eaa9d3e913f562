// glibc's simple lower-case mapping in its C.UTF-8 locale: all of Unicode, one character at a
// time, the same whatever locale the user runs under. A surrogate pair is mapped as the code
// point it encodes. The program's own locale is left alone. ASCII is lowered here, so the locale
// is loaded only once a name holds more than ASCII: most presses never pay for it.
#include <locale.h>
#include <wctype.h>

#include "process_services.h"

namespace ruvex::process_services {
namespace {

class LowerCaseMapping {
 public:
  LowerCaseMapping() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
    if (locale_ == locale_t{}) {
      locale_ = ::newlocale(LC_CTYPE_MASK, "C", locale_t{});
    }
  }
  LowerCaseMapping(const LowerCaseMapping&) = delete;
  LowerCaseMapping& operator=(const LowerCaseMapping&) = delete;
  ~LowerCaseMapping() {
    if (locale_ != locale_t{}) {
      ::freelocale(locale_);
    }
  }

  char32_t Lower(char32_t character) const {
    if (locale_ == locale_t{}) {
      return character;  // no locale could be made: ASCII is all that can be lowered
    }
    return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(character), locale_));
  }

 private:
  locale_t locale_;
};

char32_t Lower(char32_t character) {
  if (character < 0x80) {
    return character >= U'A' && character <= U'Z' ? character + (U'a' - U'A') : character;
  }
  static const LowerCaseMapping mapping;
  return mapping.Lower(character);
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
