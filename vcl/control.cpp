/*
 * Holds what controls have in common: place, size, tab order, font and parent. ReadProperty fills
 * these from a form description and passes on what it does not know; ChangeScale then fits place
 * and size to another resolution. Coordinates stay within kMaxCoordinate on both paths.
 */
#include "control.h"

#include <algorithm>
#include <cstdint>

#include "form.h"
#include "form_values.h"

namespace vcl {

int ScaleCoordinate(int value, int multiplier, int divider) {
  // Multiplied in 64 bits, since the product of two ints may not fit in an int.
  const std::int64_t product = std::int64_t{value} * multiplier;
  const std::int64_t half = divider / 2;
  // Division truncates toward zero, so half the divider is added on the product's own side: 10 at
  // 120/96 is 1248 / 96 = 13, and -10 gives -13. The divider must be positive.
  const std::int64_t scaled = (product >= 0 ? product + half : product - half) / divider;
  return static_cast<int>(std::clamp<std::int64_t>(scaled, -kMaxCoordinate, kMaxCoordinate));
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() = default;

void TControl::BeforeDestruction() noexcept {
  native_.reset();
  TComponent::BeforeDestruction();
}

const TFont& TControl::Font() const {
  // Looked up at each call, so a change of the parent's font shows at once. A control without a
  // parent uses its own.
  return parentFont_ && parent_ != nullptr ? parent_->Font() : font_;
}

void TControl::SetParent(TForm& parent) {
  parent_ = &parent;
  parent.InsertControl(*this);
}

void TControl::ChangeScale(int multiplier, int divider) {
  left_ = ScaleCoordinate(left_, multiplier, divider);
  top_ = ScaleCoordinate(top_, multiplier, divider);
  width_ = std::max(0, ScaleCoordinate(width_, multiplier, divider));
  height_ = std::max(0, ScaleCoordinate(height_, multiplier, divider));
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
    // One font property is enough to switch to font_ as a whole; whatever the description leaves
    // out is not filled in from the parent.
    parentFont_ = false;
  } else {
    TComponent::ReadProperty(property, reader);
  }
}

}  // namespace vcl
