// The Linux lower-case mapping: glibc's simple one in its C.UTF-8 locale, on UTF-16 text.
#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include <memory>
#include <string>
#include <type_traits>

#include "process_services.h"

namespace ruvex::process_services {
namespace {

struct Lowering {
  const char* what;
  std::u16string text;
  std::u16string lower;
};

// GoogleTest finds this by the type of its argument and prints a failing row by its description
// instead of the bytes of the struct.
void PrintTo(const Lowering& row, std::ostream* out) { *out << row.what; }

class LowerCaseTest : public testing::TestWithParam<Lowering> {};

TEST_P(LowerCaseTest, LowersEachCharacter) {
  // LowerCase changes its argument in place and the parameter is const, so each row is lowered in
  // a copy.
  std::u16string text = GetParam().text;
  LowerCase(text);
  EXPECT_EQ(text, GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LowerCaseTest,
    testing::Values(
        Lowering{"ASCII", u"ABC xyz 09 @[`{", u"abc xyz 09 @[`{"},
        Lowering{"Latin-1, and what lies between its runs", u"\u00C0\u00C4\u00D6\u00D7\u00DE\u00DF",
                 u"\u00E0\u00E4\u00F6\u00D7\u00FE\u00DF"},
        Lowering{"every other letter lowers", u"\u0100\u0101\u012E\u012F",
                 u"\u0101\u0101\u012F\u012F"},
        Lowering{"Kelvin sign, Ohm sign, Angstrom sign", u"\u212A\u2126\u212B", u"k\u03C9\u00E5"},
        Lowering{"capital I with a dot, dotless i", u"\u0130\u0131", u"i\u0131"},
        Lowering{"S and the long s, which stays", u"S\u017F", u"s\u017F"},
        Lowering{"capital sharp s", u"\u1E9E", u"\u00DF"},
        Lowering{"title case", u"\u01C5\u01C4", u"\u01C6\u01C6"},
        Lowering{"Greek, final sigma", u"\u0391\u03A3\u03A9\u03C2", u"\u03B1\u03C3\u03C9\u03C2"},
        Lowering{"Cyrillic", u"\u041F\u0401\u0411", u"\u043F\u0451\u0431"},
        Lowering{"Roman numerals and circled letters", u"\u216B\u24B6", u"\u217B\u24D0"},
        Lowering{"full width", u"\uFF21\uFF3A", u"\uFF41\uFF5A"},
        Lowering{"no case", u"\u4E2D\u20AC\uFFFD", u"\u4E2D\u20AC\uFFFD"},
        Lowering{"beyond the BMP: Deseret, Adlam", u"\U00010400\U0001E921",
                 u"\U00010428\U0001E943"},
        Lowering{"lone surrogates", u"\xD801 \xDCFF \xDC00\xD801 \xD801",
                 u"\xD801 \xDCFF \xDC00\xD801 \xD801"}));

// Encodes one code point up to U+10FFFF, in one unit below 0x10000 and in two from there on.
// U+10400 less 0x10000 is 0x400: its upper bits give 0xD800 + 1, its lower ten give 0xDC00 + 0, so
// the pair is D801 DC00.
std::u16string Utf16(char32_t character) {
  if (character < 0x10000) {
    return {static_cast<char16_t>(character)};
  }
  return {static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10)),
          static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF))};
}

TEST(LowerCaseMappingTest, IsGlibcsInItsUtf8LocaleOnEveryCodePoint) {
  // The deleter is not called for a null pointer, so a system without this locale fails the
  // assertion below and nothing else.
  const std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&::freelocale)> locale{
      ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{}), &::freelocale};
  ASSERT_NE(locale, nullptr);
  int differences = 0;
  // Ten differences end the loop, so that a broken mapping does not print a failure for each of a
  // million code points.
  for (char32_t character = 0; character <= 0x10FFFF && differences < 10; ++character) {
    if (character >= 0xD800 && character <= 0xDFFF) {
      continue;  // no characters: the table above shows lone surrogates kept
    }
    auto lower = static_cast<char32_t>(::towlower_l(static_cast<wint_t>(character), locale.get()));
    // Such a mapping would also change the text's length, from one unit to two or back.
    if ((character < 0x10000) != (lower < 0x10000)) {
      lower = character;  // a lower case that would leave the BMP, or enter it, is not taken
    }
    std::u16string text = Utf16(character);
    LowerCase(text);
    if (text != Utf16(lower)) {
      ++differences;
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(character) << ": glibc's U+"
                    << static_cast<unsigned>(lower) << ", lowered to "
                    << testing::PrintToString(text);
    }
  }
}

}  // namespace
}  // namespace ruvex::process_services
