/*
 * Gives widgets their font, size and place, and converts text between UTF-16 and UTF-8.
 * PlaceInParent stores the widget and the style provider from StyleWidget in the control's native
 * record, then puts the widget in the parent's fixed container, which must therefore exist before
 * the form's controls are created.
 */
#include "native.h"

#include <cstdio>
#include <cstdlib>

#include "form.h"

namespace vcl {
namespace {

// A colour for CSS; system colours are the theme's own, so they are left to it.
std::string CssColor(TColor color) {
  // The empty string leaves the rule without a colour declaration. Otherwise red is the low byte:
  // 0x000000FF becomes #ff0000.
  if (IsSystemColor(color)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "color: #%02x%02x%02x;", unsigned(color) & 0xFFu,
                (unsigned(color) >> 8) & 0xFFu, (unsigned(color) >> 16) & 0xFFu);
  return text;
}

// A font height in pixels at a resolution, in points, rounded half up: -11 at 96 pixels per inch
// is 8 points.
int FontPoints(int height, int pixelsPerInch) {
  // Adding half the divisor does the rounding: -14 at 96 is 10.5 points, and (1008 + 48) / 96
  // gives 11.
  return (std::abs(height) * 72 + pixelsPerInch / 2) / pixelsPerInch;
}

// The font name sits inside a quoted CSS string, which a bare quote or backslash would break.
std::string CssEscaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

GObjectRef<GtkCssProvider> StyleWidget(GtkWidget* widget, const TFont& font, int pixelsPerInch,
                                       const char* cssNode, const std::string& extra) {
  const std::string size = std::to_string(FontPoints(font.Height, pixelsPerInch)) + "pt";
  const std::string css =
      std::string(cssNode) + " { font-family: \"" + CssEscaped(ToUtf8(font.Name)) +
      "\"; font-size: " + size + "; font-weight: " + (font.Bold ? "bold" : "normal") +
      "; font-style: " + (font.Italic ? "italic" : "normal") + "; text-decoration-line: " +
      (font.Underline || font.StrikeOut ? std::string(font.Underline ? "underline " : "") +
                                              (font.StrikeOut ? "line-through" : "")
                                        : "none") +
      "; " + CssColor(font.Color) + extra + " }";
  GObjectRef<GtkCssProvider> provider{gtk_css_provider_new()};
  gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
  // A provider added to a widget's own context does not reach its children, so a form's font is
  // not passed on and a control needs its own style.
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                 GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  return provider;
}

void PlaceInParent(TControl& control, GtkWidget* widget, const char* cssNode) {
  TControl::Native& native = NativeAccess::Of(control);
  // A new widget's reference is floating. Sinking it here makes it ours, so the container adds its
  // own later; otherwise both would release the same one.
  native.widget = GObjectRef<GtkWidget>{GTK_WIDGET(g_object_ref_sink(widget))};
  native.style = StyleWidget(widget, control.Font(), control.Parent()->PixelsPerInch(), cssNode,
                             "min-width: 0; min-height: 0; padding-top: 0; padding-bottom: 0;");
  // A size request is only a minimum, so the zeroed CSS minimums are needed for small controls.
  gtk_widget_set_size_request(widget, control.Width(), control.Height());
  gtk_fixed_put(GTK_FIXED(NativeAccess::Of(*control.Parent()).fixed), widget, control.Left(),
                control.Top());
}

// Text that is not valid UTF-8 gives an empty string.
std::u16string FromUtf8(const char* text) {
  glong length = 0;
  gunichar2* const units = g_utf8_to_utf16(text, -1, nullptr, &length, nullptr);
  if (units == nullptr) return {};
  std::u16string converted(units, units + length);
  g_free(units);
  return converted;
}

// An unpaired surrogate makes the conversion fail, which gives an empty string.
std::string ToUtf8(const std::u16string& text) {
  glong length = 0;
  gchar* const bytes = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.c_str()),
                                       static_cast<glong>(text.size()), nullptr, &length, nullptr);
  if (bytes == nullptr) return {};
  std::string converted(bytes, static_cast<std::size_t>(length));
  g_free(bytes);
  return converted;
}

}  // namespace vcl
