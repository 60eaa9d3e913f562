/*
 * Reads a button's caption and click handler from its form description, and calls the handler, if
 * there is one, with the button as sender.
 */
#include "button.h"

#include "form_reader.h"
#include "form_values.h"

namespace vcl {

void TButton::Click() {
  if (onClick_) onClick_(this);
}

void TButton::ReadProperty(const FormProperty& property, FormReader& reader) {
  if (property.name == "Caption") {
    caption_ = ReadString(property);
  } else if (property.name == "OnClick") {
    onClick_ = reader.Handler(property);
  } else {
    TControl::ReadProperty(property, reader);
  }
}

}  // namespace vcl
