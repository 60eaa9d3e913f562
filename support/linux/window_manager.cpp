/*
 * Does by Xlib calls what a window manager would: asks a window to close, looks up a selection's
 * owner, and shows a plain window to be managed. The two free functions each open a connection for
 * the one call and close it on return. A PlainWindow keeps its connection for life, since its
 * window is created and destroyed through it.
 */
#include "window_manager.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace ruvex::testing_support {
namespace {

std::unique_ptr<Display, int (*)(Display*)> OpenDisplay() {
  std::unique_ptr<Display, int (*)(Display*)> display{XOpenDisplay(nullptr), &XCloseDisplay};
  // The deleter is not run for a null pointer, so throwing here closes nothing.
  if (!display) throw std::runtime_error("cannot open the display");
  return display;
}

}  // namespace

void CloseWindow(unsigned long window) {
  const auto display = OpenDisplay();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display.get(), window, False, NoEventMask, &event);
  XFlush(display.get());
}

bool SelectionOwned(const std::string& name) {
  const auto display = OpenDisplay();
  return XGetSelectionOwner(display.get(), XInternAtom(display.get(), name.c_str(), False)) != None;
}

PlainWindow::PlainWindow(const std::string& title, int left, int top, int width, int height)
    : display_(OpenDisplay()) {
  Display* const display = display_.get();
  window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), left, top,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                BlackPixel(display, DefaultScreen(display)),
                                WhitePixel(display, DefaultScreen(display)));
  XStoreName(display, window_, title.c_str());
  XSizeHints place{};
  // Marks place and size as the user's choice. The hints are set before mapping, since a manager
  // reads them when the window is mapped.
  place.flags = USPosition | USSize;
  place.x = left;
  place.y = top;
  place.width = width;
  place.height = height;
  XSetWMNormalHints(display, window_, &place);
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(display, window_, &hints);
  XMapWindow(display, window_);
  // Until the server has mapped it: a manager started next then finds it there.
  XSync(display, False);
}

// The body runs before display_ is destroyed, so the connection is still open here.
PlainWindow::~PlainWindow() { XDestroyWindow(display_.get(), window_); }

}  // namespace ruvex::testing_support
