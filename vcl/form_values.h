// Typed values of form description properties. Each throws EReadError, naming the line and the
// property, when the value is of another kind or out of range.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "form_description.h"
#include "read_error.h"

namespace vcl {

int ReadInteger(const FormProperty& property, std::int64_t min, std::int64_t max);
std::u16string ReadString(const FormProperty& property);
const std::string& ReadIdentifier(const FormProperty& property);

[[noreturn]] void ThrowBadValue(const FormProperty& property, std::string_view expected);

template <typename Enum>
Enum ReadEnum(const FormProperty& property,
              std::initializer_list<std::pair<std::string_view, Enum>> names) {
  const std::string& identifier = ReadIdentifier(property);
  std::string known;
  for (const auto& [name, value] : names) {
    if (name == identifier) return value;
    known += (known.empty() ? "" : ", ") + std::string(name);
  }
  ThrowBadValue(property, "one of " + known);
}

}  // namespace vcl
