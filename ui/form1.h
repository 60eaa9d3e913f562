// The main window: a name box and a button that ends the processes the box names.
#pragma once

#include "button.h"
#include "edit.h"
#include "form.h"
#include "xp_manifest.h"

class TForm1 : public vcl::TForm {
 public:
  using TForm::TForm;
  std::string_view ClassName() const override { return "TForm1"; }
  const vcl::FormBindings& Bindings() const override;

  vcl::TEdit* Edit1 = nullptr;
  vcl::TButton* Button1 = nullptr;
  vcl::TXPManifest* XPManifest1 = nullptr;

  void DoCreate() override;
  void Button1Click(vcl::TObject* Sender);
};

extern TForm1* Form1;
