/*
 * Builds a form from the text resource named after its class, and decides which control comes next
 * in tab order. ReadDescription loads and parses the text, has FormReader apply it, and finally
 * scales the form and its controls from the resolution they were laid out at to the screen's.
 * ReadProperty takes the form's own properties and hands the rest to TControl, except those a form
 * must not have.
 */
#include "form.h"

#include <algorithm>
#include <cctype>

#include "application.h"
#include "form_reader.h"
#include "form_text.h"
#include "form_values.h"
#include "resources.h"
#include "screen.h"

namespace vcl {
namespace {

// The resolutions a form may be laid out at: from a quarter of 96 to ten times it.
constexpr int kMinPixelsPerInch = 24;
constexpr int kMaxPixelsPerInch = 960;

}  // namespace

TForm::TForm(TComponent* owner) : TControl(owner) {}

TForm::~TForm() = default;

void TForm::ReadDescription() {
  std::string resourceName{ClassName()};
  // TForm1 becomes TFORM1. The character goes through unsigned char because toupper is undefined
  // for negative values.
  std::transform(resourceName.begin(), resourceName.end(), resourceName.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const auto text = LoadNamedResource(resourceName);
  if (!text) {
    throw EReadError(0, "no form description " + resourceName + " in the program");
  }
  FormReader(*this).Read(ParseFormText(*text));
  const int screen = ScreenPixelsPerInch();
  // Only after the whole description is read: PixelsPerInch may stand anywhere in it, and the
  // controls must be there to be scaled too. Laid out at 96 and shown at 120, a client width of
  // 200 becomes 250.
  if (screen != pixelsPerInch_) ChangeScale(screen, pixelsPerInch_);
}

void TForm::ChangeScale(int multiplier, int divider) {
  TControl::ChangeScale(multiplier, divider);
  clientWidth_ = std::max(0, ScaleCoordinate(clientWidth_, multiplier, divider));
  clientHeight_ = std::max(0, ScaleCoordinate(clientHeight_, multiplier, divider));
  for (TControl* control : controls_) {
    control->ChangeScale(multiplier, divider);
  }
}

TControl* TForm::FindNextControl(const TControl* current, bool forward) const {
  // Sorts a copy, so controls_ keeps its own order. The sort is stable: controls with equal tab
  // orders, such as those left at -1, stay in the order of controls_.
  std::vector<TControl*> order = controls_;
  std::stable_sort(order.begin(), order.end(), [](const TControl* a, const TControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  if (order.empty()) return nullptr;
  const auto at = std::find(order.begin(), order.end(), current);
  // With no current control, or one that is not in this form's list, the search starts at the
  // first going forward and at the last going back.
  if (at == order.end()) return forward ? order.front() : order.back();
  const auto index = static_cast<std::size_t>(at - order.begin());
  const std::size_t count = order.size();
  // Wraps round at both ends. Adding count before taking 1 away keeps the unsigned index from
  // going below zero: from index 0 of 3, back gives (0 + 3 - 1) % 3 = 2.
  return order[forward ? (index + 1) % count : (index + count - 1) % count];
}

// Needs a living application. CreateForm sets the main form after ReadDescription and before
// CreateHandle, so the answer is not yet true while the first form reads its description.
bool TForm::IsMainForm() const { return Application->MainForm() == this; }

void TForm::ReadProperty(const FormProperty& property, FormReader& reader) {
  const std::string_view name = property.name;
  if (name == "Caption") {
    caption_ = ReadString(property);
  } else if (name == "BorderStyle") {
    using enum TBorderStyle;
    borderStyle_ = ReadEnum<TBorderStyle>(property, {{"bsNone", bsNone},
                                                     {"bsSingle", bsSingle},
                                                     {"bsSizeable", bsSizeable},
                                                     {"bsDialog", bsDialog},
                                                     {"bsToolWindow", bsToolWindow},
                                                     {"bsSizeToolWin", bsSizeToolWin}});
  } else if (name == "ClientWidth") {
    clientWidth_ = ReadInteger(property, 0, kMaxCoordinate);
  } else if (name == "ClientHeight") {
    clientHeight_ = ReadInteger(property, 0, kMaxCoordinate);
  } else if (name == "Color") {
    color_ = ReadColor(property);
  } else if (name == "PixelsPerInch") {
    pixelsPerInch_ = ReadInteger(property, kMinPixelsPerInch, kMaxPixelsPerInch);
  } else if (name == "TextHeight") {
    ReadInteger(property, 1, 1000);  // the text height the form was laid out with: unused
  } else if (name == "Width" || name == "Height" || name == "TabOrder") {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): past TControl, which would take them
    TComponent::ReadProperty(property, reader);  // a form is sized by its client area
  } else {
    TControl::ReadProperty(property, reader);
  }
}

}  // namespace vcl
