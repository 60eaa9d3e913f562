/*
 * Draws a random suffix for names, narrow or wide.
 */
#include "unique_suffix.h"

#include <cstdio>
#include <random>

namespace ruvex::testing_support {

std::string UniqueSuffix() {
  std::random_device random;
  char text[8];
  // The mask keeps 20 bits, so 0x2a gives "0002a".
  std::snprintf(text, sizeof text, "%05x", random() & 0xFFFFFu);
  return text;
}

std::wstring WideUniqueSuffix() {
  const std::string suffix = UniqueSuffix();
  return {suffix.begin(), suffix.end()};  // hex digits: ASCII
}

}  // namespace ruvex::testing_support
