#include "button.h"

#include "native.h"
#include "toolkit_call.h"

namespace vcl {
namespace {

void OnClicked(GtkButton*, gpointer button) {
  CallFromToolkit([button] { static_cast<TButton*>(button)->Click(); });
}

}  // namespace

void TButton::CreateHandle() {
  // A plain label: an underscore in the caption is shown, not taken as a mnemonic.
  GtkWidget* const button = gtk_button_new_with_label(ToUtf8(caption_).c_str());
  gtk_widget_set_can_default(button, FALSE);
  g_signal_connect(button, "clicked", G_CALLBACK(OnClicked), this);
  PlaceInParent(*this, button, "button");
}

}  // namespace vcl
