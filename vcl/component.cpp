/*
 * Looks after the components an owner holds, in order of creation: finds one by name among the
 * direct children, destroys them from the back, and rejects a property that no derived class took.
 */
#include "component.h"

#include <algorithm>

#include "form_description.h"
#include "read_error.h"

namespace vcl {

TComponent* TComponent::FindComponent(std::string_view name) const {
  const auto found = std::find_if(components_.begin(), components_.end(),
                                  [&](const auto& component) { return component->Name() == name; });
  return found == components_.end() ? nullptr : found->get();
}

void TComponent::DestroyComponents() noexcept {
  while (!components_.empty()) {
    // Called while the component is still in the list and its overrides still apply; in a base
    // class destructor the derived part would be gone already.
    components_.back()->BeforeDestruction();
    components_.pop_back();
  }
}

void TComponent::BeforeDestruction() noexcept { DestroyComponents(); }

void TComponent::ReadProperty(const FormProperty& property, FormReader&) {
  throw EReadError(property.line,
                   std::string(ClassName()) + " has no property \"" + property.name + "\"");
}

}  // namespace vcl
