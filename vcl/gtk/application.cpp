#include "application.h"

#include <errno.h>

#include <cstdio>
#include <stdexcept>

#include "form.h"
#include "native.h"

namespace vcl {

template <>
void NativeDeleter<TApplication::Native>::operator()(TApplication::Native* native) const noexcept {
  delete native;
}

void TApplication::Initialize() {
  g_set_prgname(program_invocation_short_name);
  // X11 first, through XWayland in a Wayland session: there the window opens where it was
  // designed and is a tool window, which Wayland leaves to the compositor. Without X, Wayland.
  gdk_set_allowed_backends("x11,wayland");
  if (!gtk_init_check(nullptr, nullptr)) {
    throw std::runtime_error("cannot open the display; is DISPLAY or WAYLAND_DISPLAY set?");
  }
  native_.reset(new Native);
  TitleChanged();
}

// The title names the program to the desktop: as its application name and WM_CLASS class.
void TApplication::TitleChanged() {
  if (!native_ || title_.empty()) return;
  const std::string title = ToUtf8(title_);
  g_set_application_name(title.c_str());
  gdk_set_program_class(title.c_str());
}

bool TApplication::Run() {
  const TearDownAtEnd tearDown{*this};
  if (mainForm_ != nullptr) mainForm_->Show();
  gtk_main();
  return true;
}

void TApplication::ShowException(const std::exception& error) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.what());
  if (!native_) return;
  GtkWidget* const dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                                   GTK_BUTTONS_CLOSE, "%s", error.what());
  gtk_window_set_title(GTK_WINDOW(dialog), ToUtf8(title_).c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace vcl
