// Marks a program as using the desktop's visual styles. It has no window and does nothing at
// run time: the program's manifest resource is what asks for the styles.
#pragma once

#include "component.h"

namespace vcl {

class TXPManifest : public TComponent {
 public:
  using TComponent::TComponent;
  std::string_view ClassName() const override { return "TXPManifest"; }
};

}  // namespace vcl
