#include "control.h"

#include "form.h"
#include "form_values.h"

namespace vcl {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() = default;

const TFont& TControl::Font() const {
  return parentFont_ && parent_ != nullptr ? parent_->Font() : font_;
}

void TControl::SetParent(TForm& parent) {
  parent_ = &parent;
  parent.InsertControl(*this);
}

void TControl::ReadProperty(const FormProperty& property, FormReader& reader) {
  const std::string_view name = property.name;
  if (name == "Left") {
    left_ = ReadInteger(property, -kMaxCoordinate, kMaxCoordinate);
  } else if (name == "Top") {
    top_ = ReadInteger(property, -kMaxCoordinate, kMaxCoordinate);
  } else if (name == "Width") {
    width_ = ReadInteger(property, 0, kMaxCoordinate);
  } else if (name == "Height") {
    height_ = ReadInteger(property, 0, kMaxCoordinate);
  } else if (name == "TabOrder") {
    tabOrder_ = ReadInteger(property, 0, kMaxCoordinate);
  } else if (ReadFontProperty(font_, property)) {
    parentFont_ = false;
  } else {
    TComponent::ReadProperty(property, reader);
  }
}

}  // namespace vcl
