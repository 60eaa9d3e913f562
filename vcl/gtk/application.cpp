#include "application.h"

#include <errno.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "form.h"
#include "icon_file.h"
#include "native.h"
#include "resources.h"

namespace vcl {
namespace {

// The largest icon image a window can carry on X: one property takes at most 256 KiB, and GDK
// sets none at all when the images exceed that. A 256-pixel image alone does.
constexpr int kLargestWindowIcon = 128;

// The program's icon, MAINICON, on every window it opens, in each of the sizes it holds that a
// window can carry: what the desktop shows for the running program.
void UseProgramIcon() {
  const auto file = LoadNamedResource("MAINICON");
  if (!file) return;
  std::vector<GObjectRef<GdkPixbuf>> images;
  for (const IconImage& image : ReadIconImages(*file)) {
    if (image.width > kLargestWindowIcon) continue;
    const ruvex::UniqueOwner<GBytes*, nullptr, &g_bytes_unref> pixels{
        g_bytes_new(image.rgba.data(), image.rgba.size())};
    GObjectRef<GdkPixbuf> pixbuf{gdk_pixbuf_new_from_bytes(
        pixels.get(), GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height, image.width * 4)};
    images.push_back(std::move(pixbuf));
  }
  GList* list = nullptr;  // borrows the images
  for (auto image = images.rbegin(); image != images.rend(); ++image) {
    list = g_list_prepend(list, image->get());
  }
  gtk_window_set_default_icon_list(list);
  g_list_free(list);
}

}  // namespace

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
  UseProgramIcon();
  TitleChanged();
}

// The title names the program to the desktop: as its application name, its program name (which
// screen readers announce) and its WM_CLASS, whose instance GDK takes from the program name.
void TApplication::TitleChanged() {
  if (!native_ || title_.empty()) return;
  const std::string title = ToUtf8(title_);
  g_set_prgname(title.c_str());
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
