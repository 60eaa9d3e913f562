/*
 * Turns a parsed object tree into live components on a form. Read checks the root's class, names
 * the form and applies its properties, then takes the children in order: each needs a known class
 * and a form field of its own name before it is created, bound, parented and given its properties.
 * Each property goes to the component's ReadProperty along with this reader, through which event
 * names can be resolved to handlers. The names bound on the way are collected, so that Read can
 * finish by finding fields left unfilled.
 */
#include "form_reader.h"

#include <algorithm>
#include <memory>

#include "button.h"
#include "edit.h"
#include "form.h"
#include "form_bindings.h"
#include "form_values.h"
#include "read_error.h"
#include "xp_manifest.h"

namespace vcl {
namespace {

template <typename Component>
TComponent& CreateOwned(TForm& owner) {
  return owner.Create<Component>();
}

struct ComponentClass {
  std::string_view name;
  TComponent& (*create)(TForm& owner);
};

// Names are matched exactly, case included. A class added here must derive from TComponent, since
// create returns it as one.
constexpr ComponentClass kClasses[] = {
    {"TEdit", &CreateOwned<TEdit>},
    {"TButton", &CreateOwned<TButton>},
    {"TXPManifest", &CreateOwned<TXPManifest>},
};

template <typename Binding>
const Binding* FindBinding(const std::vector<Binding>& bindings, std::string_view name) {
  const auto found = std::find_if(bindings.begin(), bindings.end(),
                                  [&](const Binding& binding) { return binding.name == name; });
  // Points into the vector passed in, so it holds only while that vector is unchanged.
  return found == bindings.end() ? nullptr : &*found;
}

}  // namespace

void FormReader::Read(const FormObject& root) {
  const std::string_view formClass = form_.ClassName();
  if (root.className != formClass) {
    throw EReadError(root.line, "the description is of " + Quoted(root.className) + ", not of " +
                                    Quoted(formClass));
  }
  form_.SetName(root.name);
  ReadProperties(form_, root);
  for (const FormObject& child : root.children) {
    ReadChild(child);
  }
  // ReadChild refuses an object without a field; this catches the converse, so once Read returns
  // each declared field has been bound.
  for (const auto& field : form_.Bindings().fields) {
    if (!boundFields_.contains(field.name)) {
      throw EReadError(root.line, std::string(formClass) + " has a field " + Quoted(field.name) +
                                      " that the description does not fill");
    }
  }
}

void FormReader::ReadProperties(TComponent& component, const FormObject& object) {
  for (const FormProperty& property : object.properties) {
    component.ReadProperty(property, *this);
  }
}

void FormReader::ReadChild(const FormObject& object) {
  const auto* const componentClass =
      std::find_if(std::begin(kClasses), std::end(kClasses),
                   [&](const ComponentClass& c) { return c.name == object.className; });
  if (componentClass == std::end(kClasses)) {
    throw EReadError(object.line, "unknown class " + Quoted(object.className));
  }
  if (!object.children.empty()) {
    throw EReadError(object.children.front().line,
                     object.className + " cannot hold other components");
  }
  // Read has named the form before any child gets here, so a child that repeats the form's name is
  // caught too.
  if (form_.FindComponent(object.name) != nullptr || object.name == form_.Name()) {
    throw EReadError(object.line, "a component named " + Quoted(object.name) + " already exists");
  }
  const auto* const field = FindBinding(form_.Bindings().fields, object.name);
  if (field == nullptr) {
    throw EReadError(object.line,
                     std::string(form_.ClassName()) + " has no field " + Quoted(object.name));
  }

  TComponent& component = componentClass->create(form_);
  component.SetName(object.name);
  // bind tests with dynamic_cast, so a field declared as a base class of the object's class is
  // accepted.
  if (!field->bind(form_, component)) {
    throw EReadError(object.line, "the field " + Quoted(object.name) + " of " +
                                      std::string(form_.ClassName()) + " is not a " +
                                      object.className);
  }
  boundFields_.insert(object.name);
  if (auto* const control = dynamic_cast<TControl*>(&component)) {
    control->SetParent(form_);
  }
  ReadProperties(component, object);
}

TNotifyEvent FormReader::Handler(const FormProperty& property) const {
  const std::string& name = ReadIdentifier(property);
  const auto* const handler = FindBinding(form_.Bindings().handlers, name);
  if (handler == nullptr) {
    throw EReadError(property.line,
                     std::string(form_.ClassName()) + " has no handler " + Quoted(name));
  }
  // Holds a reference to the form, so the event must not be called once the form is gone.
  return [&form = form_, call = handler->call](TObject* sender) { call(form, sender); };
}

}  // namespace vcl
