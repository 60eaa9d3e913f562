// Any bytes as a process's name and as its /proc/PID/stat line. Decoding a name never fails,
// and the bytes can be had back from it exactly, so different names stay different: its only
// lone surrogates are U+DC80 to U+DCFF, one for each byte outside a well-formed sequence. A
// limit keeps a prefix of the decoding. A stat line's name is what lies between its first "("
// and its last ")", whatever bytes it holds. Anything else aborts, as does any sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "process_stat.h"
#include "utf8_encoding.h"
#include "utf8_to_utf16.h"

namespace {

using ruvex::fuzzing::AppendUtf8;
using ruvex::linux_proc::ParseStat;
using ruvex::linux_proc::Utf8ToUtf16;

constexpr std::size_t kUnlimited = SIZE_MAX;

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The bytes a decoding came from: a pair or a lone unit as UTF-8, U+DCXY as the byte 0xXY.
// Anything else a decoding must not hold aborts.
std::string BytesOf(std::u16string_view units) {
  std::string bytes;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (IsHighSurrogate(units[i])) {
      Require(i + 1 < units.size() && IsLowSurrogate(units[i + 1]), "a high surrogate is paired");
      AppendUtf8(0x10000 + ((char32_t{units[i]} - 0xD800) << 10) + (units[i + 1] - 0xDC00), bytes);
      ++i;
    } else if (IsLowSurrogate(units[i])) {
      Require(units[i] >= 0xDC80 && units[i] <= 0xDCFF, "a lone surrogate stands for one byte");
      bytes += static_cast<char>(units[i] - 0xDC00);
    } else {
      AppendUtf8(units[i], bytes);
    }
  }
  return bytes;
}

void CheckDecoding(std::string_view bytes, std::size_t limit) {
  const std::u16string whole = Utf8ToUtf16(bytes, kUnlimited);
  Require(BytesOf(whole) == bytes, "the bytes can be had back from the decoding");
  Require(whole.size() <= bytes.size(), "no byte gives more than one unit");
  Require(Utf8ToUtf16(bytes, limit) == std::u16string_view(whole).substr(0, limit),
          "a limit keeps the first units of the whole decoding");
}

void CheckStat(std::string_view line) {
  if (const auto fields = ParseStat(line)) {
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    Require(
        fields->name.data() == line.data() + open + 1 && fields->name.size() == close - open - 1,
        "the name lies between the first \"(\" and the last \")\"");
  }
}

// The kernel's own layout parses back, whatever the name.
void CheckStatWithName(std::string_view name, std::uint64_t number) {
  const std::uint64_t flags = number & 0xFFFFFFFF;
  const std::uint64_t startTime = number >> 16;
  const std::string line = "42 (" + std::string(name) + ") S 1 42 42 0 -1 " +
                           std::to_string(flags) + " 110 0 0 0 3 1 0 0 20 0 1 0 " +
                           std::to_string(startTime) + " 2347008 1\n";
  const auto fields = ParseStat(line);
  Require(fields.has_value() && fields->name == name && fields->state == 'S' &&
              fields->flags == flags && fields->startTime == startTime,
          "a stat line gives back its name, state, flags and start time");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::uint64_t number = 0;  // the first eight bytes, for a limit and for stat's flags
  for (std::size_t i = 0; i < size && i < 8; ++i) {
    number = number << 8 | data[i];
  }
  CheckDecoding(bytes, number % 300);
  CheckStat(bytes);
  CheckStatWithName(bytes, number);
  return 0;
}
