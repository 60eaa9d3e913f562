// The toolkit's floor: the least GTK 3 program with Ruvex's window, one entry and one button at
// the same places and sizes. Closing the window ends it.
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* const window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 138, 62);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* const fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window), fixed);
  GtkWidget* const entry = gtk_entry_new();
  gtk_widget_set_size_request(entry, 121, 21);
  gtk_fixed_put(GTK_FIXED(fixed), entry, 8, 8);
  GtkWidget* const button = gtk_button_new_with_label("KILL!");
  gtk_widget_set_size_request(button, 75, 25);
  gtk_fixed_put(GTK_FIXED(fixed), button, 32, 32);

  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
