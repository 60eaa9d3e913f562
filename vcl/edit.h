// A single-line edit box. Enter and Escape in it do nothing.
// Win32: its window procedure swallows them, before the system edit beeps at them.
// GTK: activates-default is off, so Enter presses no default button; GTK gives Escape no meaning.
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
