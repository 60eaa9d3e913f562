// Run when the program is built: writes glibc's simple lower-case mapping in its C.UTF-8 locale,
// beyond ASCII, to the file named, as the runs that lower_case.cpp looks characters up in, one
// initializer a line. A run is the characters from its first to its last, every one or every
// other one, that each lower by the same offset. Fails if the locale cannot be loaded: a mapping
// that lowers only ASCII is no mapping to build the program with.
#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

struct Run {
  char32_t first;
  char32_t last;
  std::int64_t offset;
  bool everyOther;
};

std::vector<Run> LowerCaseRuns(locale_t locale) {
  std::vector<Run> runs;
  for (char32_t character = 0x80; character <= 0x10FFFF; ++character) {
    if (character >= 0xD800 && character <= 0xDFFF) {
      continue;  // surrogates are no characters
    }
    const auto lower = static_cast<char32_t>(::towlower_l(static_cast<wint_t>(character), locale));
    if (lower == character) {
      continue;
    }
    const std::int64_t offset = std::int64_t{lower} - std::int64_t{character};
    if (!runs.empty() && runs.back().offset == offset) {
      // Characters are taken in order, so whatever lies between a run's members is left as it is.
      Run& run = runs.back();
      const char32_t gap = character - run.last;
      if (run.first == run.last && gap <= 2) {
        run.everyOther = gap == 2;
        run.last = character;
        continue;
      }
      if (gap == (run.everyOther ? 2U : 1U)) {
        run.last = character;
        continue;
      }
    }
    runs.push_back({character, character, offset, false});
  }
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ruvex_lower_case_runs OUTPUT\n";
    return 2;
  }
  const std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&::freelocale)> locale{
      ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{}), &::freelocale};
  if (locale == nullptr || std::string_view{::nl_langinfo_l(CODESET, locale.get())} != "UTF-8") {
    std::cerr << "ruvex_lower_case_runs: the C.UTF-8 locale cannot be loaded\n";
    return 1;
  }
  const std::vector<Run> runs = LowerCaseRuns(locale.get());

  std::ofstream output(argv[1]);
  output << "// Written by ruvex_lower_case_runs from glibc's C.UTF-8 locale.\n";
  for (const Run& run : runs) {
    char line[80];
    std::snprintf(line, sizeof line, "{0x%04X, 0x%04X, %lld, %s},\n",
                  static_cast<unsigned>(run.first), static_cast<unsigned>(run.last),
                  static_cast<long long>(run.offset), run.everyOther ? "true" : "false");
    output << line;
  }
  output.close();
  if (!output) {
    std::cerr << "ruvex_lower_case_runs: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
