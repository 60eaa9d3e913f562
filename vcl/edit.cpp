/*
 * Takes the box's starting text from the form description and leaves other properties to TControl.
 */
#include "edit.h"

#include "form_values.h"

namespace vcl {

void TEdit::ReadProperty(const FormProperty& property, FormReader& reader) {
  if (property.name == "Text") {
    text_ = ReadString(property);
  } else {
    TControl::ReadProperty(property, reader);
  }
}

}  // namespace vcl
