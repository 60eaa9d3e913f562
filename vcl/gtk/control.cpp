/*
 * Ties a control to its GTK widget. The native record is made on first request, and focus and
 * accessibility calls reach the widget through it; while there is no widget they do nothing, or
 * answer false.
 */
#include "control.h"

#include "native.h"

namespace vcl {

template <>
void NativeDeleter<TControl::Native>::operator()(TControl::Native* native) const noexcept {
  // Dropping our reference would not close a window, so it is destroyed first, while that
  // reference still keeps the pointer valid.
  if (native->widget.get() != nullptr && GTK_IS_WINDOW(native->widget.get())) {
    gtk_widget_destroy(native->widget.get());  // a top level lives until it is destroyed
  }
  delete native;
}

TControl::Native& NativeAccess::Of(TControl& control) {
  if (!control.native_) control.native_.reset(new TControl::Native);
  return *control.native_;
}

// Unlike Of, this makes no record, so a query leaves the control unchanged.
GtkWidget* NativeAccess::Widget(const TControl& control) {
  return control.native_ ? control.native_->widget.get() : nullptr;
}

void TControl::SetFocus() {
  if (GtkWidget* const widget = NativeAccess::Widget(*this)) gtk_widget_grab_focus(widget);
}

bool TControl::Focused() const {
  GtkWidget* const widget = NativeAccess::Widget(*this);
  return widget != nullptr && gtk_widget_is_focus(widget);
}

void TControl::SetAccessibleName(const std::u16string& name, const std::u16string& description) {
  GtkWidget* const widget = NativeAccess::Widget(*this);
  if (widget == nullptr) return;
  AtkObject* const accessible = gtk_widget_get_accessible(widget);  // owned by the widget
  atk_object_set_name(accessible, ToUtf8(name).c_str());
  atk_object_set_description(accessible, ToUtf8(description).c_str());
}

}  // namespace vcl
