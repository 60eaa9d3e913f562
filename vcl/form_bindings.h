// What a form class lets its description name: the fields that `object Edit1: TEdit` fills and
// the methods that `OnClick = Button1Click` calls. A form declares them in a small table:
//
//   static const vcl::FormBindings bindings{
//       {vcl::Field<&TForm1::Edit1>("Edit1")},
//       {vcl::Handler<&TForm1::Button1Click>("Button1Click")}};
#pragma once

#include <string_view>
#include <type_traits>
#include <vector>

#include "component.h"

namespace vcl {

class TForm;

struct FormBindings {
  struct Field {
    std::string_view name;
    // Stores `component` in the field; false when it is not of the field's class.
    bool (*bind)(TForm& form, TComponent& component);
  };
  struct Handler {
    std::string_view name;
    void (*call)(TForm& form, TObject* sender);
  };
  std::vector<Field> fields;
  std::vector<Handler> handlers;
};

namespace binding_detail {
template <typename Member>
struct MemberOf;
template <typename Form, typename Component>
struct MemberOf<Component * Form::*> {
  using FormType = Form;
  using ComponentType = Component;
};
template <typename Form>
struct MethodOf;
template <typename Form>
struct MethodOf<void (Form::*)(TObject*)> {
  using FormType = Form;
};
}  // namespace binding_detail

template <auto member>
FormBindings::Field Field(std::string_view name) {
  using Traits = binding_detail::MemberOf<decltype(member)>;
  return {name, [](TForm& form, TComponent& component) {
            auto* const typed = dynamic_cast<typename Traits::ComponentType*>(&component);
            if (typed == nullptr) return false;
            static_cast<typename Traits::FormType&>(form).*member = typed;
            return true;
          }};
}

template <auto method>
FormBindings::Handler Handler(std::string_view name) {
  using Traits = binding_detail::MethodOf<decltype(method)>;
  return {name, [](TForm& form, TObject* sender) {
            (static_cast<typename Traits::FormType&>(form).*method)(sender);
          }};
}

}  // namespace vcl
