// A single-line edit box.
#pragma once

#include <string>

#include "control.h"

namespace vcl {

class TEdit : public TControl {
 public:
  using TControl::TControl;
  std::string_view ClassName() const override { return "TEdit"; }

  // What the box holds now.
  std::u16string Text() const;

  void ReadProperty(const FormProperty& property, FormReader& reader) override;
  void CreateHandle() override;

 private:
  std::u16string text_;  // before the native box exists
};

}  // namespace vcl
