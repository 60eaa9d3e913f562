// The simple lower-case mapping of glibc's C.UTF-8 locale, the platform's closest to the one
// Windows applies. No global setlocale: the program's locale stays as it is.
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

  char16_t Lower(char16_t unit) const {
    if (unit < 0x80) {
      return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
    }
    if (locale_ == locale_t{}) {
      return unit;  // no locale could be made: ASCII is all that can be lowered
    }
    const wint_t lower = ::towlower_l(unit, locale_);
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : unit;
  }

 private:
  locale_t locale_;
};

}  // namespace

void LowerCase(std::u16string& text) {
  static const LowerCaseMapping mapping;
  for (char16_t& unit : text) {
    unit = mapping.Lower(unit);
  }
}

}  // namespace ruvex::process_services
