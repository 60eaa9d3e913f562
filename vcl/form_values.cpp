/*
 * Hands out a property's value as a plain C++ value once its kind, and for integers its range, has
 * been checked. A mismatch ends in ThrowBadValue, whose message joins the line, the property, what
 * was expected and what was found.
 */
#include "form_values.h"

namespace vcl {
namespace {

std::string Describe(const FormValue& value) {
  switch (value.kind) {
    case FormValue::Kind::Integer:
      return "the integer " + std::to_string(value.integer);
    case FormValue::Kind::Identifier:
      return "\"" + value.identifier + "\"";
    case FormValue::Kind::String: {
      std::string shown;  // enough to recognise it: ASCII as it is, anything else as '?'
      for (const char16_t unit : value.string.substr(0, 40)) {
        shown += unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?';
      }
      return "the string '" + shown + (value.string.size() > 40 ? "...'" : "'");
    }
    case FormValue::Kind::Set:
      return "a set";
  }
  return "a value";
}

}  // namespace

void ThrowBadValue(const FormProperty& property, std::string_view expected) {
  throw EReadError(property.line, property.name + " needs " + std::string(expected) + ", not " +
                                      Describe(property.value));
}

int ReadInteger(const FormProperty& property, std::int64_t min, std::int64_t max) {
  if (property.value.kind != FormValue::Kind::Integer) ThrowBadValue(property, "an integer");
  // Compared in 64 bits, before narrowing: 4294967297 is refused where a cast could turn it into
  // 1. The cast below is exact only if callers keep min and max within int.
  if (property.value.integer < min || property.value.integer > max) {
    ThrowBadValue(property,
                  "an integer from " + std::to_string(min) + " to " + std::to_string(max));
  }
  return static_cast<int>(property.value.integer);
}

std::u16string ReadString(const FormProperty& property) {
  if (property.value.kind != FormValue::Kind::String) ThrowBadValue(property, "a string");
  return property.value.string;
}

// The reference leads into the property and must not outlive it.
const std::string& ReadIdentifier(const FormProperty& property) {
  if (property.value.kind != FormValue::Kind::Identifier) ThrowBadValue(property, "a name");
  return property.value.identifier;
}

}  // namespace vcl
