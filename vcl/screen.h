// The screen that the program's windows open on.
#pragma once

namespace vcl {

// Its font resolution, in pixels per inch: what a desktop raises when its user scales text.
// Forms are laid out for it when they are created.
// Win32: always 96; the program declares no DPI awareness, so Windows scales its windows itself.
// GTK: GDK's resolution, 96 when there is no screen.
int ScreenPixelsPerInch();

}  // namespace vcl
