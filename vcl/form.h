// A form: a top-level window built from its stored form description.
#pragma once

#include <string>
#include <vector>

#include "control.h"

namespace vcl {

struct FormBindings;

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TForm : public TControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // The fields and handlers that the form description may name.
  virtual const FormBindings& Bindings() const = 0;
  // Reads the form description stored as the resource named like the class, upper-cased, and
  // scales the form from the resolution it was laid out at to the screen's.
  void ReadDescription();

  const std::u16string& Caption() const { return caption_; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  TColor Color() const { return color_; }
  // The resolution its description was laid out at, which its fonts' heights are given at.
  int PixelsPerInch() const { return pixelsPerInch_; }

  // The controls it parents, in the order they were read.
  const std::vector<TControl*>& Controls() const { return controls_; }
  void InsertControl(TControl& control) { controls_.push_back(&control); }
  // The control that Tab (forward) or Shift+Tab moves the focus to from `current`, which may be
  // none; the tab order wraps around.
  TControl* FindNextControl(const TControl* current, bool forward) const;

  void ReadProperty(const FormProperty& property, FormReader& reader) override;
  // Scales the form's client area and its controls too.
  void ChangeScale(int multiplier, int divider) override;

  void CreateHandle() override;
  // Called once the form and its controls have their native windows.
  virtual void DoCreate() {}
  void Show();
  bool IsMainForm() const;

 private:
  std::u16string caption_;
  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  TColor color_ = clBtnFace;
  int pixelsPerInch_ = 96;
  std::vector<TControl*> controls_;
};

}  // namespace vcl
