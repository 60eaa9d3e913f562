// Builds a form's components from its parsed description: it creates each object's component,
// applies its properties, and binds it to the form's field and its events to the form's
// handlers. Whatever the description names that the form does not have is an EReadError.
#pragma once

#include <set>
#include <string>

#include "component.h"
#include "form_description.h"

namespace vcl {

class TForm;

class FormReader {
 public:
  explicit FormReader(TForm& form) : form_(form) {}
  void Read(const FormObject& root);

  // The form's handler that an event property such as "OnClick = Button1Click" names.
  TNotifyEvent Handler(const FormProperty& property) const;

 private:
  void ReadProperties(TComponent& component, const FormObject& object);
  void ReadChild(const FormObject& object);

  TForm& form_;
  std::set<std::string, std::less<>> boundFields_;
};

}  // namespace vcl
