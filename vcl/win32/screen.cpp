#include "screen.h"

namespace vcl {

// The manifest declares no DPI awareness: Windows itself scales the whole window, fonts
// included, of a program laid out at 96.
int ScreenPixelsPerInch() { return 96; }

}  // namespace vcl
