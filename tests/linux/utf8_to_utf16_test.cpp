#include "utf8_to_utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace ruvex::linux_proc {
namespace {

struct Decoding {
  std::string bytes;
  std::u16string units;
};

void PrintTo(const Decoding& d, std::ostream* out) { *out << testing::PrintToString(d.bytes); }

class Utf8ToUtf16Test : public testing::TestWithParam<Decoding> {};

TEST_P(Utf8ToUtf16Test, DecodesAndKeepsEachUndecodableByte) {
  EXPECT_EQ(Utf8ToUtf16(GetParam().bytes, 260), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToUtf16Test,
    testing::Values(Decoding{"", u""}, Decoding{"plain.bin", u"plain.bin"},
                    Decoding{"\xC3\x84rger \xE2\x82\xAC", u"\u00C4rger \u20AC"},
                    Decoding{"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
                    Decoding{"\xEF\xBF\xBD", u"\uFFFD"},          // a name that really holds U+FFFD
                    // Each byte outside a well-formed sequence stands for itself, those of
                    // a cut sequence too (the decoder's own tests show which are outside):
                    Decoding{"a\x80z", u"a\xDC80z"},                  // a lone continuation byte
                    Decoding{"a\xC3", u"a\xDCC3"},                    // cut at the end
                    Decoding{"\xE2\x82z", u"\xDCE2\xDC82z"},          // cut inside
                    Decoding{"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},  // an encoded surrogate
                    Decoding{"\xFF\xFE", u"\xDCFF\xDCFE"},
                    Decoding{std::string("a\0b", 3), std::u16string(u"a\0b", 3)}));

TEST(Utf8ToUtf16LimitTest, CutsAtTheLimitEvenInsideASurrogatePair) {
  EXPECT_EQ(Utf8ToUtf16(std::string(300, 'x'), 260), std::u16string(260, u'x'));
  EXPECT_EQ(Utf8ToUtf16("ab\xF0\x9F\x98\x80", 3), u"ab\xD83D");
}

}  // namespace
}  // namespace ruvex::linux_proc
