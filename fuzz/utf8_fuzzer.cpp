// Any bytes as UTF-8. Decoding walks them in sequences of one to four bytes that cover them. A
// well-formed sequence is the encoding of its code point, a scalar value; an ill-formed one is
// its maximal subpart: the longest run that still begins some well-formed sequence, or one
// byte. Valid UTF-8 made from the bytes decodes exactly. Anything else aborts, as does any
// sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "utf8.h"
#include "utf8_encoding.h"

namespace {

using ruvex::fuzzing::AppendUtf8;
using ruvex::unicode::AppendUtf16;
using ruvex::unicode::DecodeUtf8;

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

bool IsScalarValue(char32_t codePoint) {
  return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

// Every run of bytes that begins a well-formed sequence and is shorter than it. A sequence's last
// byte carries its code point's low six bits, so every 64th code point gives every such run;
// surrogates come in whole blocks of 64.
const std::set<std::string, std::less<>>& ProperPrefixes() {
  static const std::set<std::string, std::less<>> prefixes = [] {
    std::set<std::string, std::less<>> all;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; codePoint += 64) {
      if (!IsScalarValue(codePoint)) continue;
      std::string encoded;
      AppendUtf8(codePoint, encoded);
      for (std::size_t length = 1; length < encoded.size(); ++length) {
        all.insert(encoded.substr(0, length));
      }
    }
    return all;
  }();
  return prefixes;
}

bool BeginsAWellFormedSequence(std::string_view bytes) {
  if (ProperPrefixes().contains(bytes)) return true;
  const auto sequence = DecodeUtf8(bytes, 0);
  return sequence.codePoint && sequence.length == bytes.size();
}

void CheckSequences(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto sequence = DecodeUtf8(bytes, at);
    Require(sequence.length >= 1 && sequence.length <= 4 && at + sequence.length <= bytes.size(),
            "a sequence takes one to four of the bytes there are");
    const std::string_view taken = bytes.substr(at, sequence.length);
    if (sequence.codePoint) {
      Require(IsScalarValue(*sequence.codePoint), "a code point is a scalar value");
      std::string encoded;
      AppendUtf8(*sequence.codePoint, encoded);
      Require(encoded == taken, "a well-formed sequence is its code point's encoding");
    } else {
      Require(sequence.length == 1 || ProperPrefixes().contains(taken),
              "an ill-formed sequence of more than one byte begins a well-formed one");
      Require(at + sequence.length == bytes.size() ||
                  !BeginsAWellFormedSequence(bytes.substr(at, sequence.length + 1)),
              "an ill-formed sequence is as long as it can be");
    }
    at += sequence.length;
  }
}

// Code points made from the bytes, three for each, as wide as UTF-8's one-, two-, three- or
// four-byte forms reach as the low two bits choose; surrogates are left out.
void CheckValidUtf8DecodesExactly(std::string_view bytes) {
  constexpr unsigned kWidths[] = {7, 11, 16, 21};
  std::string utf8;
  std::u16string expected;
  for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[i + at]); };
    const std::uint32_t raw = std::uint32_t{byte(0)} << 16 | std::uint32_t{byte(1)} << 8 | byte(2);
    const char32_t codePoint = ((raw >> 2) & ((1u << kWidths[raw & 3]) - 1)) % 0x110000;
    if (!IsScalarValue(codePoint)) continue;
    AppendUtf8(codePoint, utf8);
    AppendUtf16(codePoint, expected);
  }
  std::u16string decoded;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto sequence = DecodeUtf8(utf8, at);
    Require(sequence.codePoint.has_value(), "valid UTF-8 holds no ill-formed sequence");
    AppendUtf16(*sequence.codePoint, decoded);
    at += sequence.length;
  }
  Require(decoded == expected, "valid UTF-8 decodes exactly");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckSequences(bytes);
  CheckValidUtf8DecodesExactly(bytes);
  return 0;
}
