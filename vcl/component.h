// The roots of the component tree: TObject, and TComponent, which has a name and owns the
// components created with it as their owner.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

struct FormProperty;
class FormReader;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  virtual std::string_view ClassName() const = 0;
};

// An event handler, told which object raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

class TComponent : public TObject {
 public:
  // Every component is made with its owner, which keeps it (see Create) and so needs no link
  // back from it; the parameter keeps the constructors in the component library's shape.
  explicit TComponent(TComponent* /*owner*/) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Creates a component owned by this one; it lives as long as its owner.
  template <typename Component>
  Component& Create() {
    auto component = std::make_unique<Component>(this);
    Component& created = *component;
    components_.push_back(std::move(component));
    return created;
  }
  TComponent* FindComponent(std::string_view name) const;
  // Destroys every component this one owns, the last created first, each while it is whole.
  void DestroyComponents() noexcept;

  // Applies one property of a form description; throws EReadError for one it does not know.
  virtual void ReadProperty(const FormProperty& property, FormReader& reader);

 protected:
  // Runs before the destructor while the object is whole, when its owner destroys it: what the
  // toolkit may call back into during its teardown must not be half destroyed. Destroys the
  // components it owns.
  virtual void BeforeDestruction() noexcept;

 private:
  std::string name_;
  std::vector<std::unique_ptr<TComponent>> components_;
};

}  // namespace vcl
