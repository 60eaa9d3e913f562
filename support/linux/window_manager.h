// What a window manager would do to a window, for displays that have none.
#pragma once

namespace ruvex::testing_support {

// Asks an X window to close, as a window manager does when its close box is pressed.
void CloseWindow(unsigned long window);

}  // namespace ruvex::testing_support
