// What a window manager would do to a window, for displays that have none, and a window for one
// to manage.
#pragma once

#include <memory>
#include <string>

struct _XDisplay;

namespace ruvex::testing_support {

// Asks an X window to close, as a window manager does when its close box is pressed.
void CloseWindow(unsigned long window);

// Whether a client owns the selection `name`, as a manager of settings or windows does.
bool SelectionOwned(const std::string& name);

// A plain window of the caller's own, shown at a place that it asks for until this goes: a
// window manager manages it like any other program's window.
class PlainWindow {
 public:
  PlainWindow(const std::string& title, int left, int top, int width, int height);
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  ~PlainWindow();
  unsigned long id() const { return window_; }

 private:
  std::unique_ptr<_XDisplay, int (*)(_XDisplay*)> display_;
  unsigned long window_ = 0;
};

}  // namespace ruvex::testing_support
