#include "screen.h"

#include <gtk/gtk.h>

#include <cmath>

namespace vcl {

// GDK's resolution: the XSETTINGS Xft/DPI (or the desktop's text scaling on Wayland), times
// GDK_DPI_SCALE. GTK renders fonts given in points at it, so fonts scale with it by themselves.
int ScreenPixelsPerInch() {
  GdkScreen* const screen = gdk_screen_get_default();
  const double resolution = screen != nullptr ? gdk_screen_get_resolution(screen) : -1;
  return resolution > 0 ? static_cast<int>(std::lround(resolution)) : 96;
}

}  // namespace vcl
