// The screen that the program's windows open on.
#pragma once

namespace vcl {

// Its font resolution, in pixels per inch: what a desktop raises when its user scales text.
// Forms are laid out for it when they are created.
int ScreenPixelsPerInch();

}  // namespace vcl
