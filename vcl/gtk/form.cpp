#include "form.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>

#include <stdexcept>

#include "native.h"
#include "toolkit_call.h"

namespace vcl {
namespace {

bool IsToolWindow(TBorderStyle border) {
  return border == TBorderStyle::bsToolWindow || border == TBorderStyle::bsSizeToolWin;
}

bool IsResizable(TBorderStyle border) {
  return border == TBorderStyle::bsSizeable || border == TBorderStyle::bsSizeToolWin;
}

TControl* ControlOfWidget(const TForm& form, const GtkWidget* widget) {
  for (TControl* control : form.Controls()) {
    if (NativeAccess::Widget(*control) == widget) return control;
  }
  return nullptr;
}

// Tab and Shift+Tab move the focus through the form's controls in their tab order.
gboolean OnKeyPress(GtkWidget* window, GdkEventKey* event, gpointer form) {
  const bool tab = event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_KP_Tab;
  const bool backTab =
      event->keyval == GDK_KEY_ISO_Left_Tab || (tab && (event->state & GDK_SHIFT_MASK) != 0);
  if (!tab && !backTab) return FALSE;
  const auto& self = *static_cast<const TForm*>(form);
  const TControl* const current = ControlOfWidget(self, gtk_window_get_focus(GTK_WINDOW(window)));
  CallFromToolkit([&] {
    if (TControl* const next = self.FindNextControl(current, !backTab)) next->SetFocus();
  });
  return TRUE;
}

// A tool window's frame offers a close box only. It stays a normal window, which managers put on
// top with the focus and list in the task bar and in Alt+Tab; metacity, mutter, xfwm4 and kwin
// give the utility type none of that. The close box alone comes from the Motif hints, which GDK
// writes once the window exists. Openbox honours them only for toolbars and menus, and still
// frames, focuses and lists a toolbar: under Openbox the tool window is one.
void OnToolWindowRealize(GtkWidget* window, gpointer) {
  GdkWindow* const native = gtk_widget_get_window(window);
  gdk_window_set_functions(
      native, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_RESIZE | GDK_FUNC_CLOSE));
  gdk_window_set_decorations(
      native, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_RESIZEH | GDK_DECOR_TITLE |
                                           GDK_DECOR_MENU));
  GdkScreen* const screen = gtk_widget_get_screen(window);
  const bool openbox = GDK_IS_X11_SCREEN(screen) &&
                       g_strcmp0(gdk_x11_screen_get_window_manager_name(screen), "Openbox") == 0;
  gdk_window_set_type_hint(native,
                           openbox ? GDK_WINDOW_TYPE_HINT_TOOLBAR : GDK_WINDOW_TYPE_HINT_NORMAL);
}

// A task bar shows a window's icon name, which X keeps apart from its caption: the application's
// title goes there.
void OnRealize(GtkWidget* window, gpointer) {
  if (const char* const title = g_get_application_name()) {
    gdk_window_set_icon_name(gtk_widget_get_window(window), title);
  }
}

// Closing the main form ends the message loop.
void OnMainFormDestroy(GtkWidget*, gpointer) {
  if (gtk_main_level() > 0) gtk_main_quit();
}

}  // namespace

void TForm::CreateHandle() {
  TControl::Native& native = NativeAccess::Of(*this);
  GtkWidget* const window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  native.widget = GObjectRef<GtkWidget>{GTK_WIDGET(g_object_ref(window))};
  native.style = StyleWidget(window, Font(), PixelsPerInch(), "window", "");
  gtk_window_set_title(GTK_WINDOW(window), ToUtf8(Caption()).c_str());
  gtk_window_set_resizable(GTK_WINDOW(window), IsResizable(BorderStyle()));
  gtk_window_set_decorated(GTK_WINDOW(window), BorderStyle() != TBorderStyle::bsNone);
  gtk_window_move(GTK_WINDOW(window), Left(), Top());
  gtk_window_set_default_size(GTK_WINDOW(window), ClientWidth(), ClientHeight());
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(window, "realize", G_CALLBACK(OnRealize), nullptr);
  if (IsToolWindow(BorderStyle())) {
    g_signal_connect(window, "realize", G_CALLBACK(OnToolWindowRealize), nullptr);
  }
  if (IsMainForm()) g_signal_connect(window, "destroy", G_CALLBACK(OnMainFormDestroy), nullptr);

  native.fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window), native.fixed);
  for (TControl* control : Controls()) {
    control->CreateHandle();
  }
  if (TControl* const first = FindNextControl(nullptr, true)) {
    gtk_window_set_focus(GTK_WINDOW(window), NativeAccess::Widget(*first));
  }
}

void TForm::Show() { gtk_widget_show_all(NativeAccess::Widget(*this)); }

}  // namespace vcl
