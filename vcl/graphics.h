// Colours and fonts, as the form description names them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vcl {

struct FormProperty;

// An RGB value 0x00BBGGRR, or a system colour: 0xFF000000 plus the system colour's index.
using TColor = std::int32_t;

constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0xFF000000u | unsigned(index));
}
constexpr bool IsSystemColor(TColor color) { return (unsigned(color) & 0xFF000000u) != 0; }
constexpr int SystemColorIndex(TColor color) { return int(unsigned(color) & 0xFFu); }

inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnText = SystemColor(18);

// The colour an identifier such as clBtnFace or clRed names.
std::optional<TColor> ColorFromIdentifier(std::string_view identifier);
TColor ReadColor(const FormProperty& property);

struct TFont {
  std::u16string Name = u"Tahoma";
  int Height = -11;  // negative: the character height in pixels, as Win32 fonts take it
  TColor Color = clWindowText;
  std::uint8_t Charset = 1;  // DEFAULT_CHARSET
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  friend bool operator==(const TFont&, const TFont&) = default;
};

// Applies a "Font.*" property; false when `property` is not one.
bool ReadFontProperty(TFont& font, const FormProperty& property);

}  // namespace vcl
