// Builds the main window on the display it is given, with a name in its name box, and writes what
// GTK made of it: the screen's resolution, then for the window and each control its place and
// size, and the pixel size of its text where it is shown ("name x y width height"). The name box
// also gives its text area and how far its text is scrolled; the button, its label's allocation.
#include <cstdio>

#include "application.h"
#include "form1.h"
#include "native.h"
#include "screen.h"

namespace {

using vcl::NativeAccess;

void Print(const char* name, int x, int y, int width, int height) {
  std::printf("%s %d %d %d %d\n", name, x, y, width, height);
}

void PrintAllocation(const char* name, GtkWidget* widget) {
  GtkAllocation allocation{};
  gtk_widget_get_allocation(widget, &allocation);
  Print(name, allocation.x, allocation.y, allocation.width, allocation.height);
}

void PrintText(const char* name, PangoLayout* layout) {
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  Print(name, 0, 0, width, height);
}

}  // namespace

int main() {
  vcl::TApplication application;
  application.Initialize();
  application.SetTitle(u"Q.Ruvex");
  application.CreateForm(Form1);
  GtkWidget* const window = NativeAccess::Widget(*Form1);
  GtkWidget* const entry = NativeAccess::Widget(*Form1->Edit1);
  GtkWidget* const button = NativeAccess::Widget(*Form1->Button1);
  gtk_entry_set_text(GTK_ENTRY(entry), "notepad.exe");
  gtk_editable_set_position(GTK_EDITABLE(entry), -1);  // the cursor at the end, as after typing
  Form1->Show();
  for (int round = 0; round < 1000 && !gtk_widget_get_mapped(window); ++round) {
    gtk_main_iteration();
  }
  if (!gtk_widget_get_mapped(window)) {
    std::fputs("ruvex_form_layout_probe: the window was never mapped\n", stderr);
    return 1;
  }
  while (gtk_events_pending()) {
    gtk_main_iteration();
  }

  std::printf("resolution %d\n", vcl::ScreenPixelsPerInch());
  PrintAllocation("form", window);
  PrintAllocation("edit", entry);
  GdkRectangle area{};
  gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
  Print("edit-area", area.x, area.y, area.width, area.height);
  PrintText("edit-text", gtk_entry_get_layout(GTK_ENTRY(entry)));
  int scrolled = 0;
  g_object_get(entry, "scroll-offset", &scrolled, nullptr);
  std::printf("edit-scrolled %d\n", scrolled);
  PrintAllocation("button", button);
  GtkWidget* const label = gtk_bin_get_child(GTK_BIN(button));
  PrintAllocation("button-label", label);
  PrintText("button-text", gtk_label_get_layout(GTK_LABEL(label)));
  return 0;
}
