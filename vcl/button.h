// A push button that tells its OnClick handler when it is pressed, by a click, Space, or Enter
// while it has the focus.
// Win32: its window procedure turns Enter into a click; the system button takes Space alone.
// GTK: the button's own key bindings; it is never the window's default.
#pragma once

#include <string>

#include "control.h"

namespace vcl {

class TButton : public TControl {
 public:
  using TControl::TControl;
  std::string_view ClassName() const override { return "TButton"; }

  const std::u16string& Caption() const { return caption_; }
  // Runs the OnClick handler, as a press of the button does.
  void Click();

  void ReadProperty(const FormProperty& property, FormReader& reader) override;
  void CreateHandle() override;

 private:
  std::u16string caption_;
  TNotifyEvent onClick_;
};

}  // namespace vcl
