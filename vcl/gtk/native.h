// What the GTK backend keeps for each native widget, and the pieces its files share.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "application.h"
#include "control.h"
#include "unique_owner.h"

namespace vcl {

// Owns one reference to a GObject, which it adopts when made from one; moving it moves the
// reference.
template <typename Object>
using GObjectRef = ruvex::UniqueOwner<Object*, nullptr, &g_object_unref>;

struct TControl::Native {
  GObjectRef<GtkWidget> widget;
  GObjectRef<GtkCssProvider> style;
  GtkWidget* fixed = nullptr;  // a form's: the container its controls sit in, at their places
};

struct TApplication::Native {};

struct NativeAccess {
  static TControl::Native& Of(TControl& control);  // made when first asked for
  static GtkWidget* Widget(const TControl& control);
};

// Puts a newly made control widget at its place in its parent form, at its size, in its font.
void PlaceInParent(TControl& control, GtkWidget* widget, const char* cssNode);

// A style for one widget: its font, whose height is given at `pixelsPerInch`, and theme minimums
// relaxed so it gets the size it is given.
GObjectRef<GtkCssProvider> StyleWidget(GtkWidget* widget, const TFont& font, int pixelsPerInch,
                                       const char* cssNode, const std::string& extra);

std::u16string FromUtf8(const char* text);
std::string ToUtf8(const std::u16string& text);

}  // namespace vcl
