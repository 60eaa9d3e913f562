// Forms that throw: one whose button's click handler throws, made on the running application with
// its native windows, as an unforeseen error in an event handler looks to the component library;
// and a main window whose creation fails.
#pragma once

#include <stdexcept>

#include "application.h"
#include "button.h"
#include "form.h"
#include "form1.h"
#include "form_bindings.h"
#include "form_reader.h"
#include "form_text.h"

namespace ruvex::testing_support {

inline constexpr char kHandlerError[] = "the handler ran out of luck";

class TThrowingForm : public vcl::TForm {
 public:
  using TForm::TForm;
  std::string_view ClassName() const override { return "TThrowingForm"; }
  const vcl::FormBindings& Bindings() const override {
    static const vcl::FormBindings bindings{
        {vcl::Field<&TThrowingForm::Button1>("Button1")},
        {vcl::Handler<&TThrowingForm::Button1Click>("Button1Click")}};
    return bindings;
  }

  vcl::TButton* Button1 = nullptr;
  int clicks = 0;
  void Button1Click(vcl::TObject*) {
    ++clicks;
    throw std::runtime_error(kHandlerError);
  }
};

// Made after Application->Initialize(); owned by the application.
inline TThrowingForm& MakeThrowingForm() {
  auto& form = vcl::Application->Create<TThrowingForm>();
  vcl::FormReader(form).Read(vcl::ParseFormText(
      "object ThrowingForm: TThrowingForm\n"
      "  Left = 300\n  Top = 300\n  ClientWidth = 120\n  ClientHeight = 60\n"
      "  object Button1: TButton\n"
      "    Left = 8\n    Top = 8\n    Width = 75\n    Height = 25\n    Caption = 'Throw'\n"
      "    OnClick = Button1Click\n"
      "  end\n"
      "end\n"));
  form.CreateHandle();
  form.Show();
  return form;
}

inline constexpr char kCreateError[] = "the form could not be made";

// The main window, whose creation fails once its windows are made. `Watch` is told of the form
// then (Made), and again as the form's own members go (Going): by then its windows should be
// gone.
template <typename Watch>
class TFailingForm1 : public TForm1 {
 public:
  using TForm1::TForm1;
  void DoCreate() override {
    TForm1::DoCreate();
    Watch::Made(*this);
    throw std::runtime_error(kCreateError);
  }

 private:
  struct Going {
    TForm1& form;
    ~Going() { Watch::Going(form); }
  } going_{*this};
};

}  // namespace ruvex::testing_support
