#include "edit.h"

#include "native.h"

namespace vcl {

std::u16string TEdit::Text() const {
  GtkWidget* const entry = NativeAccess::Widget(*this);
  return entry != nullptr ? FromUtf8(gtk_entry_get_text(GTK_ENTRY(entry))) : text_;
}

void TEdit::CreateHandle() {
  GtkWidget* const entry = gtk_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);  // its width is the one it is given
  gtk_entry_set_max_length(GTK_ENTRY(entry), 0);   // 0: as long as GTK allows
  gtk_entry_set_activates_default(GTK_ENTRY(entry), FALSE);
  // The box holds one line: a paste ends at its first line break, which a name copied from a
  // terminal comes with.
  g_object_set(entry, "truncate-multiline", TRUE, nullptr);
  gtk_entry_set_text(GTK_ENTRY(entry), ToUtf8(text_).c_str());
  PlaceInParent(*this, entry, "entry");
}

}  // namespace vcl
