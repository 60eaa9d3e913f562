/*
 * Reads colours and fonts from form description properties. ReadFontProperty chooses the font
 * member by the full dotted name and returns false for a name it does not handle, leaving the font
 * untouched, so a caller can tell that apart from a bad value, which throws.
 */
#include "graphics.h"

#include <array>
#include <utility>

#include "form_values.h"

namespace vcl {
namespace {

// Literal values are laid out as $BBGGRR, with red in the lowest byte: clRed is 0x0000FF and
// clBlue 0xFF0000. Keep the count in step with the entries, as a larger one would add entries with
// empty names and colour 0.
constexpr std::array<std::pair<std::string_view, TColor>, 20> kColorNames{{
    {"clBlack", 0x000000},    {"clMaroon", 0x000080},   {"clGreen", 0x008000},
    {"clOlive", 0x008080},    {"clNavy", 0x800000},     {"clPurple", 0x800080},
    {"clTeal", 0x808000},     {"clGray", 0x808080},     {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},      {"clLime", 0x00FF00},     {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},     {"clFuchsia", 0xFF00FF},  {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},    {"clWindow", clWindow},   {"clWindowText", clWindowText},
    {"clBtnFace", clBtnFace}, {"clBtnText", clBtnText},
}};

void ReadFontStyle(TFont& font, const FormProperty& property) {
  if (property.value.kind != FormValue::Kind::Set) ThrowBadValue(property, "a set");
  // The set replaces the whole style: [fsItalic] also turns bold off, and [] clears all four
  // flags.
  font.Bold = font.Italic = font.Underline = font.StrikeOut = false;
  for (const std::string& style : property.value.set) {
    bool* const flag = style == "fsBold"        ? &font.Bold
                       : style == "fsItalic"    ? &font.Italic
                       : style == "fsUnderline" ? &font.Underline
                       : style == "fsStrikeOut" ? &font.StrikeOut
                                                : nullptr;
    if (flag == nullptr) {
      ThrowBadValue(property, "a set of fsBold, fsItalic, fsUnderline and fsStrikeOut");
    }
    *flag = true;
  }
}

}  // namespace

std::optional<TColor> ColorFromIdentifier(std::string_view identifier) {
  for (const auto& [name, color] : kColorNames) {
    if (name == identifier) return color;
  }
  return std::nullopt;
}

TColor ReadColor(const FormProperty& property) {
  const FormValue& value = property.value;
  // An integer outside this range falls through to the error at the end, as an unknown name does.
  if (value.kind == FormValue::Kind::Integer && value.integer >= 0 && value.integer <= 0xFFFFFF) {
    return static_cast<TColor>(value.integer);
  }
  if (value.kind == FormValue::Kind::Identifier) {
    if (const auto color = ColorFromIdentifier(value.identifier)) return *color;
  }
  ThrowBadValue(property, "a colour: a name such as clBtnFace, or $BBGGRR");
}

bool ReadFontProperty(TFont& font, const FormProperty& property) {
  const std::string_view name = property.name;
  if (name == "Font.Name") {
    font.Name = ReadString(property);
    if (font.Name.empty() || font.Name.size() > 31) {
      ThrowBadValue(property, "a font name of 1 to 31 characters");
    }
  } else if (name == "Font.Height") {
    font.Height = ReadInteger(property, -1000, 1000);
  } else if (name == "Font.Color") {
    font.Color = ReadColor(property);
  } else if (name == "Font.Charset") {
    // Only these two charsets can be given by name; others are given by number, such as 204. The
    // range of 0 to 255 makes the narrowing exact.
    font.Charset =
        property.value.kind == FormValue::Kind::Identifier
            ? ReadEnum<std::uint8_t>(property, {{"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}})
            : static_cast<std::uint8_t>(ReadInteger(property, 0, 255));
  } else if (name == "Font.Style") {
    ReadFontStyle(font, property);
  } else {
    return false;
  }
  return true;
}

}  // namespace vcl
