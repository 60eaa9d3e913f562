// The UTF-8 decoder against Unicode's table of well-formed sequences, and the maximal subparts
// it takes of ill-formed ones.
#include "utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ruvex::unicode {
namespace {

using Sequences = std::vector<std::pair<std::size_t, std::optional<char32_t>>>;
// Converts to an empty std::optional<char32_t>, so a table row can name the missing code point
// inside its braces.
constexpr std::nullopt_t kIllFormed = std::nullopt;

// Cuts the whole input into (length, code point) pairs by starting each decode where the last one
// stopped. "\xE2\x82z" gives {2, none} at 0, then {1, 'z'} at 2.
Sequences Decompose(std::string_view bytes) {
  Sequences sequences;
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Sequence sequence = DecodeUtf8(bytes, at);
    sequences.emplace_back(sequence.length, sequence.codePoint);
    // The loop ends only if every length is at least 1, for ill-formed bytes too.
    at += sequence.length;
  }
  return sequences;
}

struct Decoding {
  const char* what;
  std::string bytes;
  Sequences sequences;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Decoding's namespace; a
// failing row then shows its description.
void PrintTo(const Decoding& decoding, std::ostream* out) { *out << decoding.what; }

class DecodeUtf8Test : public testing::TestWithParam<Decoding> {};

TEST_P(DecodeUtf8Test, TakesWellFormedSequencesAndMaximalSubparts) {
  EXPECT_EQ(Decompose(GetParam().bytes), GetParam().sequences);
}

// A bad second byte leaves the lead byte alone: after E0, 80 is too low, so E0 80 80 gives three
// pieces of length 1. F0 9F 98 is a valid start that lacks its last byte, so it stays one piece of
// 3.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeUtf8Test,
    testing::Values(
        Decoding{"ASCII and NUL", std::string("a\0", 2), {{1, U'a'}, {1, U'\0'}}},
        Decoding{"two, three and four bytes",
                 "\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80",
                 {{2, U'\u00C4'}, {3, U'\u20AC'}, {4, U'\U0001F600'}}},
        Decoding{"the edges",
                 "\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
                 {{2, U'\u0080'}, {3, U'\uFFFF'}, {4, U'\U0010FFFF'}}},
        Decoding{"a lone continuation byte", "\x80", {{1, kIllFormed}}},
        Decoding{"bytes that start nothing",
                 "\xC0\xC1\xF5\xFF",
                 {{1, kIllFormed}, {1, kIllFormed}, {1, kIllFormed}, {1, kIllFormed}}},
        Decoding{"cut at the end", "\xF0\x9F\x98", {{3, kIllFormed}}},
        Decoding{"cut inside", "\xE2\x82z", {{2, kIllFormed}, {1, U'z'}}},
        Decoding{"overlong", "\xE0\x80\x80", {{1, kIllFormed}, {1, kIllFormed}, {1, kIllFormed}}},
        Decoding{"an encoded surrogate",
                 "\xED\xA0\x80",
                 {{1, kIllFormed}, {1, kIllFormed}, {1, kIllFormed}}},
        Decoding{"past U+10FFFF",
                 "\xF4\x90\x80\x80",
                 {{1, kIllFormed}, {1, kIllFormed}, {1, kIllFormed}, {1, kIllFormed}}}));

TEST(AppendUtf16Test, GivesOneUnitInTheBasicPlaneAndASurrogatePairBeyond) {
  std::u16string out;
  // U+FFFF and U+10000 stand on either side of the switch to pairs. All four calls append to one
  // string: 1 + 1 + 2 + 2 = 6 units.
  for (const char32_t codePoint : {U'\u00C4', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    AppendUtf16(codePoint, out);
  }
  EXPECT_EQ(out, u"\u00C4\uFFFF\U00010000\U0010FFFF");
}

}  // namespace
}  // namespace ruvex::unicode
