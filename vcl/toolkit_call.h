// Calls from the toolkit into the component library: a GTK signal handler or a window procedure.
// An exception may not unwind through the toolkit's C frames, so one thrown below them ends at
// the boundary: the application shows it, as it shows an error at start-up, and the program goes
// on, as it would after any other message.
#pragma once

#include <type_traits>

#include "application.h"

namespace vcl {

// Runs `handler` and returns what it returns, or `fallback` when it throws.
template <typename Handler>
std::invoke_result_t<Handler> CallFromToolkit(Handler&& handler,
                                              std::invoke_result_t<Handler> fallback) noexcept {
  try {
    return handler();
  } catch (...) {
    Application->HandleException();
    return fallback;
  }
}

template <typename Handler>
void CallFromToolkit(Handler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    Application->HandleException();
  }
}

}  // namespace vcl
