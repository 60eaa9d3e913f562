// A control: a component with a place, a size, a font and a native window on the screen.
#pragma once

#include <memory>

#include "component.h"
#include "graphics.h"
#include "native_part.h"

namespace vcl {

class TForm;

// The largest coordinate or size a form description may give a control or a form.
inline constexpr int kMaxCoordinate = 32767;

// `value` times multiplier / divider, rounded half away from zero and kept within
// ±kMaxCoordinate.
int ScaleCoordinate(int value, int multiplier, int divider);

class TControl : public TComponent {
 public:
  friend struct NativeAccess;  // the backend's way in
  struct Native;               // each backend defines it

  explicit TControl(TComponent* owner);
  ~TControl() override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int TabOrder() const { return tabOrder_; }
  // Its own font once its form description set one, else its parent form's.
  const TFont& Font() const;

  TForm* Parent() const { return parent_; }
  void SetParent(TForm& parent);

  void ReadProperty(const FormProperty& property, FormReader& reader) override;

  // Scales its place and size by multiplier / divider, as from one resolution to another. Fonts
  // keep their size in points, which the toolkit renders at the screen's resolution.
  virtual void ChangeScale(int multiplier, int divider);

  // Makes the native window, inside the parent's when there is one.
  virtual void CreateHandle() = 0;
  void SetFocus();
  bool Focused() const;
  // What a screen reader announces for the control where nothing on the screen names it. It
  // changes nothing that is seen. Once the control has its native window.
  void SetAccessibleName(const std::u16string& name, const std::u16string& description);

 protected:
  // Destroys the native window first, so that the toolkit's messages on the way find the
  // control, its form and its owned controls all whole.
  void BeforeDestruction() noexcept override;

  NativePart<Native> native_;

 private:
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  int tabOrder_ = -1;
  TFont font_;
  bool parentFont_ = true;
  TForm* parent_ = nullptr;
};

}  // namespace vcl
